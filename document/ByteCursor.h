#pragma once
// A read position in a file of known size that offers only bounds-checked steps: each either
// does what was asked or nothing, and then the cursor stays where it was. Each step's result
// must be looked at: a step that did nothing leaves the cursor where the next step would read
// the bytes of this one. The file need not be
// in memory: the few bytes of a header are fetched when it is read, so a length taken from the
// file is compared with the file's size before anything is read or sized from it.

#include "LittleEndian.h"
#include "TextTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ByteCursor {
public:
  // Copies the `count` bytes at `offset`, all inside the file, to `to`.
  using Fetch = std::function<void(std::uint64_t offset, char *to, std::size_t count)>;

  ByteCursor(std::uint64_t size, Fetch fetch) : m_size(size), m_fetch(std::move(fetch)) {}
  // Over bytes in memory.
  explicit ByteCursor(std::string_view bytes);

  std::uint64_t offset() const { return m_offset; }
  std::uint64_t size() const { return m_size; }
  std::uint64_t remaining() const { return m_size - m_offset; }

  // A little-endian number of 1, 4 or 8 bytes, or nothing when fewer bytes remain.
  [[nodiscard]] std::optional<std::uint8_t> readU8() { return readNumber<std::uint8_t>(); }
  [[nodiscard]] std::optional<std::uint32_t> readU32() { return readNumber<std::uint32_t>(); }
  [[nodiscard]] std::optional<std::uint64_t> readU64() { return readNumber<std::uint64_t>(); }
  // An 8-byte section header, or nothing when fewer than 8 bytes remain.
  [[nodiscard]] std::optional<SectionHeader> readHeader();
  // Steps over the next `count` bytes, or returns false when fewer remain. The count is 64-bit
  // so that a length taken from the file is compared before anything is sized from it.
  [[nodiscard]] bool skip(std::uint64_t count);
  // The next `count` bytes, or nothing when fewer remain (the count is compared first, as for
  // skip, so a damaged length never sizes anything).
  [[nodiscard]] std::optional<std::string> take(std::uint64_t count);

private:
  template <class Unsigned> std::optional<Unsigned> readNumber() {
    char bytes[sizeof(Unsigned)];
    if (!fetchNext(bytes, sizeof bytes)) return std::nullopt;
    return littleendian::load<Unsigned>(bytes);
  }
  // Copies the next `count` bytes to `to` and steps over them, or returns false when fewer remain.
  [[nodiscard]] bool fetchNext(char *to, std::size_t count);

  std::uint64_t m_size;
  Fetch m_fetch;
  std::uint64_t m_offset = 0;
};
