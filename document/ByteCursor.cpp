/*
 * Checks each step against the bytes that remain before m_offset moves, so m_offset never passes
 * m_size and remaining() cannot wrap below zero.
 */
#include "ByteCursor.h"

#include <cstring>

// The lambda holds only the view, so the bytes must outlive the cursor and its copies.
ByteCursor::ByteCursor(std::string_view bytes)
    : ByteCursor(bytes.size(), [bytes](std::uint64_t offset, char *to, std::size_t count) {
        std::memcpy(to, bytes.data() + offset, count);
      }) {}

bool ByteCursor::fetchNext(char *to, std::size_t count) {
  if (count > remaining()) return false;
  m_fetch(m_offset, to, count);
  // Moved only after the fetch, so a fetch that throws leaves the cursor in place.
  m_offset += count;
  return true;
}

std::optional<SectionHeader> ByteCursor::readHeader() {
  char bytes[texttable::kHeaderSize];
  if (!fetchNext(bytes, sizeof bytes)) return std::nullopt;
  return texttable::loadHeader(bytes);
}

bool ByteCursor::skip(std::uint64_t count) {
  if (count > remaining()) return false;
  m_offset += count;
  return true;
}

// The count is compared before the string is sized from it.
std::optional<std::string> ByteCursor::take(std::uint64_t count) {
  if (count > remaining()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(count), '\0');
  if (!fetchNext(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}
