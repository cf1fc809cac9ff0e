#pragma once
// The text table file: a key section of 12-byte records and a text data section of
// zero-terminated 16-bit units, each section behind an 8-byte header. All numbers are
// little-endian; the structs below describe the layout and are read and written field
// by field, never by casting file bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Little-endian field access on raw bytes; the caller has checked the bounds.
std::uint32_t loadU32(const char *bytes);
void appendU32(std::string &out, std::uint32_t value);
void appendHeader(std::string &out, const SectionHeader &header);
void appendKeyEntry(std::string &out, const KeyEntry &entry);
SectionHeader loadHeader(const char *bytes);
KeyEntry loadKeyEntry(const char *bytes);

// The name that a name field holds: its bytes up to the first zero byte, at most 8.
std::string_view nameOf(const KeyEntry &entry);

// What a text at an offset of the text data is, found in one pass over its units.
struct TextScan {
  enum class Status { Ok, OffsetBeyondEnd, Unterminated } status = Status::Ok;
  std::uint32_t length = 0;  // characters before the terminating unit
  bool bracket = false;      // a "]" among them
  bool unitAbove255 = false; // a unit whose high byte is not zero
  bool lineBreak = false;    // a carriage return or line feed among them
};
TextScan scanText(std::string_view textData, std::uint32_t offset);
} // namespace texttable

// A table that cannot be read or written. what() is the complete message for the user.
class TableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The text that starts at `offset` of the text data, without its terminating unit: the low
// byte of each unit up to the first unit whose low byte is zero. Throws TableError when the
// offset lies at or beyond the end of the text data or the text has no terminating unit.
std::string readtext(std::string_view textData, std::uint32_t offset);

// Appends the text's units (each character, then a zero byte) and a terminating zero unit.
// Characters after a zero character of the text are not written.
void writetext(std::string &textData, std::string_view text);
