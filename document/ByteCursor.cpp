#include "ByteCursor.h"

#include <cstring>

ByteCursor::ByteCursor(std::string_view bytes)
    : ByteCursor(bytes.size(), [bytes](std::uint64_t offset, char *to, std::size_t count) {
        std::memcpy(to, bytes.data() + offset, count);
      }) {}

std::optional<SectionHeader> ByteCursor::readHeader() {
  if (remaining() < texttable::kHeaderSize) return std::nullopt;
  char bytes[texttable::kHeaderSize];
  m_fetch(m_offset, bytes, sizeof bytes);
  m_offset += texttable::kHeaderSize;
  return texttable::loadHeader(bytes);
}

bool ByteCursor::skip(std::uint64_t count) {
  if (count > remaining()) return false;
  m_offset += count;
  return true;
}

std::optional<std::string> ByteCursor::take(std::uint64_t count) {
  if (count > remaining()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(count), '\0');
  m_fetch(m_offset, bytes.data(), bytes.size());
  m_offset += count;
  return bytes;
}
