#pragma once
// A read position in a byte image that offers only bounds-checked reads: each either yields
// what was asked for or nothing, and then the cursor stays where it was.

#include "TextTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class ByteCursor {
public:
  explicit ByteCursor(std::string_view bytes) : m_bytes(bytes) {}

  std::size_t offset() const { return m_offset; }
  std::size_t remaining() const { return m_bytes.size() - m_offset; }

  // An 8-byte section header, or nothing when fewer than 8 bytes remain.
  std::optional<SectionHeader> readHeader();
  // The next `count` bytes, or nothing when fewer remain. The count is 64-bit so that a
  // length taken from the file is compared before anything is sized from it.
  std::optional<std::string_view> take(std::uint64_t count);

private:
  std::string_view m_bytes;
  std::size_t m_offset = 0;
};
