#include "ByteCursor.h"

std::optional<SectionHeader> ByteCursor::readHeader() {
  if (remaining() < texttable::kHeaderSize) return std::nullopt;
  const SectionHeader header = texttable::loadHeader(m_bytes.data() + m_offset);
  m_offset += texttable::kHeaderSize;
  return header;
}

std::optional<std::string_view> ByteCursor::take(std::uint64_t count) {
  if (count > remaining()) return std::nullopt;
  const auto size = static_cast<std::size_t>(count);
  const std::string_view part = m_bytes.substr(m_offset, size);
  m_offset += size;
  return part;
}
