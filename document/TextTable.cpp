#include "TextTable.h"

#include "Units.h"

#include <cstring>

namespace texttable {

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

} // namespace texttable

std::string readtext(std::string_view textData, std::uint32_t offset) {
  const units::TextScan scan = units::scanText(textData, offset);
  const std::string where = "the text at offset " + std::to_string(offset);
  switch (scan.status) {
  case units::TextScan::Status::OffsetBeyondEnd:
    throw TableError(where + " lies at or beyond the end of the text data (" +
                     std::to_string(textData.size()) + " bytes)");
  case units::TextScan::Status::Unterminated:
    throw TableError(where + " has no terminating zero unit before the end of the text data");
  case units::TextScan::Status::Ok:
    break;
  }
  std::string text(scan.length, '\0');
  units::gatherLowBytes(text.data(), textData.data() + offset, scan.length);
  return text;
}

void writetext(std::string &textData, std::string_view text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  const std::size_t start = textData.size();
  textData.resize(start + 2 * (text.size() + 1), '\0');
  units::spreadToUnits(textData.data() + start, text.data(), text.size());
}
