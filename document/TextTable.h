#pragma once
// The text table file: a key section of 12-byte records and a text data section of
// zero-terminated 16-bit units, each section behind an 8-byte header. All numbers are
// little-endian; the structs below describe the layout and are read and written field
// by field, never by casting file bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "LittleEndian.h"
#include "Units.h"

// Both records have no padding in their natural layout, so they match the file byte for byte.
struct SectionHeader {
  char tag[4];
  std::uint32_t length; // bytes of the section after this header
};

struct KeyEntry {
  std::uint32_t offset; // of the entry's text, from the first byte of the text data
  char name[8];         // up to 8 bytes, followed by one zero byte when shorter
};

static_assert(sizeof(SectionHeader) == 8, "SectionHeader is 8 bytes in the file");
static_assert(sizeof(KeyEntry) == 12, "KeyEntry is 12 bytes in the file");

namespace texttable {
inline constexpr std::size_t kHeaderSize = sizeof(SectionHeader);
inline constexpr std::size_t kKeyEntrySize = sizeof(KeyEntry);
inline constexpr std::size_t kNameSize = sizeof(KeyEntry::name);
inline constexpr std::string_view kKeyTag = "TKEY";
inline constexpr std::string_view kDataTag = "TDAT";

// Records from and to raw bytes; the caller has checked the bounds. The key record's load is
// inline: reading a large table calls it once per entry.
inline KeyEntry loadKeyEntry(const char *bytes) {
  KeyEntry entry{};
  entry.offset = littleendian::loadU32(bytes);
  std::memcpy(entry.name, bytes + 4, sizeof entry.name);
  return entry;
}

SectionHeader loadHeader(const char *bytes);
void appendHeader(std::string &out, const SectionHeader &header);
void appendKeyEntry(std::string &out, const KeyEntry &entry);

// Sets the top bit of the lowest zero byte of `v` (and maybe of bytes above it, which callers
// looking for the first zero byte, or for any, can ignore). 8 bytes at once, no branch per byte.
inline std::uint64_t markZeroBytes(std::uint64_t v) { return (v - 0x0101010101010101u) & ~v & 0x8080808080808080u; }

// The name that a name field holds: its bytes up to the first zero byte, at most 8.
inline std::string_view nameOf(const KeyEntry &entry) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, entry.name, sizeof v);
    const std::uint64_t zeroBytes = markZeroBytes(v);
    return {entry.name, zeroBytes ? static_cast<std::size_t>(std::countr_zero(zeroBytes)) / 8 : sizeof entry.name};
  }
  std::size_t length = 0;
  while (length < sizeof entry.name && entry.name[length] != 0) ++length;
  return {entry.name, length};
}

// Whether the name holds a carriage return or line feed: all 8 bytes of the field at once,
// the bytes from the first zero byte on masked off. Without a branch: names of varying
// lengths would mispredict one on nearly every entry.
inline bool nameHoldsLineBreak(const KeyEntry &entry) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, entry.name, sizeof v);
    const auto bytesEqual = [v](std::uint64_t c) { return markZeroBytes(v ^ (c * 0x0101010101010101u)); };
    const std::uint64_t zeros = markZeroBytes(v);
    // All bits below the first zero byte's mark; all bits when the name fills the field.
    const std::uint64_t inName = (zeros & (~zeros + 1)) - 1;
    return ((bytesEqual('\n') | bytesEqual('\r')) & inName) != 0;
  }
  const std::string_view name = nameOf(entry);
  return name.find_first_of("\r\n") != std::string_view::npos;
}
} // namespace texttable

// A table that cannot be read or written. what() is the complete message for the user.
class TableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A text of the text data as readtext finds it: where its units start and what they hold.
struct FoundText {
  const char *units;    // the first unit of the text
  textunits::TextScan scan; // its length in characters, and what its units hold

  std::uint32_t length() const { return scan.length; }
  // The characters, the low byte of each unit, to `to`, which has room for length() bytes.
  void copyTo(char *to) const { textunits::gatherLowBytes(to, units, scan.length); }
  std::string str() const;
};

namespace texttable {
[[noreturn, gnu::cold]] void failText(std::string_view textData, std::uint32_t offset, textunits::TextScan::Status status);
}

// The text that starts at `offset` of the text data, without its terminating unit: the low
// byte of each unit up to the first unit whose low byte is zero. Throws TableError when the
// offset lies at or beyond the end of the text data or the text has no terminating unit.
// Always inlined, as the scan is: the reader calls it once per entry of a large table.
// With `copyShortTo`, a short text's characters are written there as it is found (see
// textunits::scanText): a load that makes lines reads each text once.
[[gnu::always_inline]] inline FoundText readtext(std::string_view textData, std::uint32_t offset,
                                                 char *copyShortTo = nullptr) {
  const textunits::TextScan scan = textunits::scanText(textData, offset, copyShortTo);
  if (scan.status != textunits::TextScan::Status::Ok) [[unlikely]]
    texttable::failText(textData, offset, scan.status);
  return {textData.data() + offset, scan};
}

// The bytes writetext stores for `text`: a unit for each character before its first zero
// character, if it has one, and the terminating unit.
std::size_t writtenSize(std::string_view text);
// Writes the text's units (each character, then a zero byte) and a terminating zero unit at
// `to`, which has room for writtenSize(text) bytes; returns how many it wrote. Characters
// after a zero character of the text are not written.
std::size_t writetext(char *to, std::string_view text);
// The same, appended to `textData`.
void writetext(std::string &textData, std::string_view text);
