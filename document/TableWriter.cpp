#include "TableWriter.h"

#include "LineCheck.h"
#include "LittleEndian.h"
#include "MemoryAdvice.h"
#include "TextTable.h"

#include <cstring>
#include <limits>

namespace {

constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

void putHeader(char *at, std::string_view tag, std::uint32_t length) {
  std::memcpy(at, tag.data(), 4);
  littleendian::storeU32(at + 4, length);
}

} // namespace

void checkTableLimits(std::uint64_t entries, std::uint64_t textDataBytes) {
  if (entries > kLimit / texttable::kKeyEntrySize)
    throw TableError("The document has " + std::to_string(entries) + " lines; a table's key section can hold at most " +
                     std::to_string(kLimit / texttable::kKeyEntrySize) + " entries");
  if (textDataBytes > kLimit)
    throw TableError("The texts of the document take " + std::to_string(textDataBytes) +
                     " bytes; a table's text data can hold at most " + std::to_string(kLimit) + " bytes");
}

namespace {

// The file is assembled front to back in one buffer of its final size: the key section's
// length is known from the entry count, and each text's offset from the texts before it.
// `forEachEntry(visit)` calls visit(index, name, text) for every entry in order; it is called
// twice, once to size the text data and once to write.
template <class ForEachEntry> std::string buildImage(std::size_t count, const ForEachEntry &forEachEntry) {
  std::uint64_t dataLength = 0;
  forEachEntry([&](std::size_t, std::string_view, std::string_view text) { dataLength += writtenSize(text); });
  checkTableLimits(count, dataLength);
  const std::uint64_t keyLength = std::uint64_t{texttable::kKeyEntrySize} * count;

  const std::size_t keyStart = texttable::kHeaderSize;
  const std::size_t dataStart = keyStart + keyLength + texttable::kHeaderSize;
  std::string image;
  image.reserve(dataStart + dataLength);
  adviseHugePages(image.data(), image.capacity());
  image.resize(dataStart + dataLength, '\0');
  putHeader(image.data(), texttable::kKeyTag, static_cast<std::uint32_t>(keyLength));
  putHeader(image.data() + keyStart + keyLength, texttable::kDataTag, static_cast<std::uint32_t>(dataLength));

  std::uint32_t offset = 0;
  forEachEntry([&](std::size_t i, std::string_view name, std::string_view text) {
    if (name.size() > texttable::kNameSize)
      throw TableError("Line " + std::to_string(i) + " has a key name longer than 8 characters");
    char *record = image.data() + keyStart + i * texttable::kKeyEntrySize;
    littleendian::storeU32(record, offset);
    // The bytes after a shorter name's zero byte stay zero.
    std::memcpy(record + 4, name.data(), name.size());
    offset += static_cast<std::uint32_t>(writetext(image.data() + dataStart + offset, text));
  });
  return image;
}

} // namespace

std::string buildTable(const LineSource &lines) {
  return buildImage(lines.size(), [&lines](const auto &visit) {
    forEachLine(lines, [&](std::size_t i, std::string_view line) {
      const auto [name, text] = splitEntryLine(line);
      visit(i, name, text);
    });
  });
}

std::string buildTable(std::span<const TableEntry> entries) {
  return buildImage(entries.size(), [entries](const auto &visit) {
    for (std::size_t i = 0; i < entries.size(); ++i) visit(i, entries[i].name, entries[i].text);
  });
}

std::string buildTable(std::span<const std::string> lines) { return buildTable(StringLines(lines)); }

std::string forcedJmqName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    return std::string(name.substr(0, dot)) + ".jmq";
  return std::string(name) + ".jmq";
}
