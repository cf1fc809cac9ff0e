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

// The file is assembled front to back in one buffer of its final size: the key section's
// length is known from the line count, and each text's offset from the texts before it.
std::string buildTable(const LineSource &lines) {
  std::uint64_t dataLength = 0;
  forEachLine(lines, [&](std::size_t, std::string_view line) {
    dataLength += writtenSize(gettext(line));
  });
  checkTableLimits(lines.size(), dataLength);
  const std::uint64_t keyLength = std::uint64_t{texttable::kKeyEntrySize} * lines.size();

  const std::size_t keyStart = texttable::kHeaderSize;
  const std::size_t dataStart = keyStart + keyLength + texttable::kHeaderSize;
  std::string image;
  image.reserve(dataStart + dataLength);
  adviseHugePages(image.data(), image.capacity());
  image.resize(dataStart + dataLength, '\0');
  putHeader(image.data(), texttable::kKeyTag, static_cast<std::uint32_t>(keyLength));
  putHeader(image.data() + keyStart + keyLength, texttable::kDataTag, static_cast<std::uint32_t>(dataLength));

  std::uint32_t offset = 0;
  forEachLine(lines, [&](std::size_t i, std::string_view line) {
    const auto [name, text] = splitEntryLine(line);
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

std::string buildTable(std::span<const std::string> lines) { return buildTable(StringLines(lines)); }

std::string forcedJmqName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    return std::string(name.substr(0, dot)) + ".jmq";
  return std::string(name) + ".jmq";
}
