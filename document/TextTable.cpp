#include "TextTable.h"

#include <cstring>

namespace texttable {

std::uint32_t loadU32(const char *bytes) {
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void appendU32(std::string &out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendHeader(std::string &out, const SectionHeader &header) {
  out.append(header.tag, sizeof header.tag);
  appendU32(out, header.length);
}

void appendKeyEntry(std::string &out, const KeyEntry &entry) {
  appendU32(out, entry.offset);
  out.append(entry.name, sizeof entry.name);
}

SectionHeader loadHeader(const char *bytes) {
  SectionHeader header{};
  std::memcpy(header.tag, bytes, sizeof header.tag);
  header.length = loadU32(bytes + sizeof header.tag);
  return header;
}

KeyEntry loadKeyEntry(const char *bytes) {
  KeyEntry entry{};
  entry.offset = loadU32(bytes);
  std::memcpy(entry.name, bytes + 4, sizeof entry.name);
  return entry;
}

std::string_view nameOf(const KeyEntry &entry) {
  const void *zero = std::memchr(entry.name, 0, sizeof entry.name);
  const std::size_t length =
      zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - entry.name) : sizeof entry.name;
  return {entry.name, length};
}

TextScan scanText(std::string_view textData, std::uint32_t offset) {
  TextScan scan;
  if (offset >= textData.size()) {
    scan.status = TextScan::Status::OffsetBeyondEnd;
    return scan;
  }
  const auto *p = reinterpret_cast<const unsigned char *>(textData.data()) + offset;
  // Only whole units count: a final odd byte cannot hold a terminating unit.
  const std::size_t units = (textData.size() - offset) / 2;
  unsigned char high = 0;
  bool bracket = false;
  bool lineBreak = false;
  for (std::size_t u = 0; u < units; ++u, p += 2) {
    const unsigned char low = p[0];
    if (low == 0) {
      scan.status = TextScan::Status::Ok;
      scan.length = static_cast<std::uint32_t>(u);
      scan.bracket = bracket;
      scan.unitAbove255 = high != 0;
      scan.lineBreak = lineBreak;
      return scan;
    }
    high |= p[1];
    bracket |= low == ']';
    lineBreak |= low == '\n' || low == '\r';
  }
  scan.status = TextScan::Status::Unterminated;
  return scan;
}

} // namespace texttable

std::string readtext(std::string_view textData, std::uint32_t offset) {
  const texttable::TextScan scan = texttable::scanText(textData, offset);
  const std::string where = "the text at offset " + std::to_string(offset);
  switch (scan.status) {
  case texttable::TextScan::Status::OffsetBeyondEnd:
    throw TableError(where + " lies at or beyond the end of the text data (" +
                     std::to_string(textData.size()) + " bytes)");
  case texttable::TextScan::Status::Unterminated:
    throw TableError(where + " has no terminating zero unit before the end of the text data");
  case texttable::TextScan::Status::Ok:
    break;
  }
  std::string text(scan.length, '\0');
  const char *p = textData.data() + offset;
  for (std::uint32_t i = 0; i < scan.length; ++i) text[i] = p[2 * i];
  return text;
}

void writetext(std::string &textData, std::string_view text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  const std::size_t start = textData.size();
  textData.resize(start + 2 * (text.size() + 1), '\0');
  char *p = textData.data() + start;
  for (std::size_t i = 0; i < text.size(); ++i) p[2 * i] = text[i];
}
