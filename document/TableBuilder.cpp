/*
 * Builds a table in memory as two growing sections, key records and text data, each behind a
 * header. Lines are checked as they arrive and stored only while no rule has been broken. The
 * headers stay unfilled until finish has found no messages and the sizes within the limits, so
 * image gives a complete table only after that.
 */
#include "TableBuilder.h"

#include "LittleEndian.h"
#include "TextTable.h"

#include <cstring>
#include <limits>

namespace {

// Kept in 64 bits, so that totals beyond 32 bits can be compared without wrapping.
constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

void putHeader(char *at, std::string_view tag, std::uint32_t length) {
  std::memcpy(at, tag.data(), 4);
  littleendian::storeU32(at + 4, length);
}

} // namespace

void checkTableLimits(std::uint64_t entries, std::uint64_t textDataBytes) {
  // The limit is on the key section's bytes, whose length is a 32-bit number; dividing gives the
  // entries that fit.
  if (entries > kLimit / texttable::kKeyEntrySize)
    throw TableError("The document has " + std::to_string(entries) + " lines; a table's key section can hold at most " +
                     std::to_string(kLimit / texttable::kKeyEntrySize) + " entries");
  if (textDataBytes > kLimit)
    throw TableError("The texts of the document take " + std::to_string(textDataBytes) +
                     " bytes; a table's text data can hold at most " + std::to_string(kLimit) + " bytes");
}

// Room for the two section headers, written once their lengths are known.
void TableBuilder::startSections() {
  if (m_keys.size() > 0) return;
  m_keys.extend(texttable::kHeaderSize);
  m_data.extend(texttable::kHeaderSize);
}

void TableBuilder::addLine(std::string_view line) {
  const EntryLineParts parts = splitEntryLine(line);
  // After the first broken rule nothing more is stored, but each line still goes through the
  // checker, so that finish can report them all.
  if (m_checker.add(line, parts) && !m_checker.failed()) addEntry(parts.name, parts.text);
}

void TableBuilder::addEntry(std::string_view name, std::string_view text) {
  if (name.size() > texttable::kNameSize)
    throw TableError("Line " + std::to_string(m_entries) + " has a key name longer than 8 characters");
  startSections();
  const std::size_t size = writtenSize(text);
  m_dataBytes += size;
  ++m_entries;
  // Past the format's limit the table can no longer be written: finish says so, and until then
  // the entries are only counted, never stored at offsets that 32 bits cannot hold.
  if (m_dataBytes > kLimit || m_entries > kLimit / texttable::kKeyEntrySize) return;
  char *record = m_keys.extend(texttable::kKeyEntrySize);
  std::memset(record, 0, texttable::kKeyEntrySize);
  // Offsets count from the end of the data header, so the first text has offset 0. This must be
  // read before the text is appended below, which moves the size on.
  littleendian::storeU32(record, static_cast<std::uint32_t>(m_data.size() - texttable::kHeaderSize));
  // The bytes after a shorter name stay zero.
  std::memcpy(record + 4, name.data(), name.size());
  writetext(m_data.extend(size), text);
}

std::vector<std::string> TableBuilder::finish() {
  std::vector<std::string> messages = m_checker.finish();
  if (!messages.empty()) return messages;
  // Must precede the headers: entries past the limit were counted but not stored, and the casts
  // below rely on lengths that fit 32 bits.
  checkTableLimits(m_entries, m_dataBytes);
  // Without any entry the sections have not been started, and the headers would have no room.
  startSections();
  putHeader(m_keys.data(), texttable::kKeyTag, static_cast<std::uint32_t>(m_keys.size() - texttable::kHeaderSize));
  putHeader(m_data.data(), texttable::kDataTag, static_cast<std::uint32_t>(m_data.size() - texttable::kHeaderSize));
  return messages;
}

std::string TableBuilder::image() const {
  std::string image;
  image.reserve(size());
  image.append(m_keys.view()).append(m_data.view());
  return image;
}
