/*
 * Moves headers, key records and texts between memory and the file's byte layout. Headers and key
 * records go field by field, numbers through the little-endian helpers. Both writetext functions
 * and writtenSize cut a text at the same place, so the size reserved always matches the bytes
 * stored.
 */
#include "TextTable.h"

#include "Units.h"

#include <cstring>

namespace texttable {

void appendHeader(std::string &out, const SectionHeader &header) {
  out.append(header.tag, sizeof header.tag);
  littleendian::appendU32(out, header.length);
}

void appendKeyEntry(std::string &out, const KeyEntry &entry) {
  littleendian::appendU32(out, entry.offset);
  out.append(entry.name, sizeof entry.name);
}

SectionHeader loadHeader(const char *bytes) {
  SectionHeader header{};
  std::memcpy(header.tag, bytes, sizeof header.tag);
  header.length = littleendian::loadU32(bytes + sizeof header.tag);
  return header;
}

} // namespace texttable

// Any status other than OffsetBeyondEnd gets the second message, so a new failure status needs its
// own branch here.
void texttable::failText(std::string_view textData, std::uint32_t offset, textunits::TextScan::Status status) {
  const std::string where = std::string("the text at offset ") + std::to_string(offset);
  if (status == textunits::TextScan::Status::OffsetBeyondEnd)
    throw TableError(where + " lies at or beyond the end of the text data (" + std::to_string(textData.size()) +
                     " bytes)");
  throw TableError(where + " has no terminating zero unit before the end of the text data");
}

std::string FoundText::str() const {
  std::string text(length(), '\0');
  copyTo(text.data());
  return text;
}

namespace {
// The characters that writetext stores: those before a zero character, if the text has one.
std::string_view storedPart(std::string_view text) { return text.substr(0, text.find('\0')); }
} // namespace

// A text of 'a', 'b', zero, 'c' stores two characters: 2 * (2 + 1) = 6 bytes.
std::size_t writtenSize(std::string_view text) { return 2 * (storedPart(text).size() + 1); }

std::size_t writetext(char *to, std::string_view text) {
  text = storedPart(text);
  textunits::spreadToUnits(to, text.data(), text.size());
  to[2 * text.size()] = '\0';
  to[2 * text.size() + 1] = '\0';
  return 2 * (text.size() + 1);
}

// The resize may move the buffer, so the write position is taken after it, and `text` must not
// point into `textData`.
void writetext(std::string &textData, std::string_view text) {
  const std::size_t start = textData.size();
  textData.resize(start + writtenSize(text));
  writetext(textData.data() + start, text);
}
