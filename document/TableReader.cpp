#include "TableReader.h"

#include "ByteCursor.h"
#include "MemoryAdvice.h"
#include "Units.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

std::string bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

[[noreturn]] void failIn(const std::string &fileName, const std::string &what) {
  throw TableError(fileName + ": " + what);
}

// Asks for the key records and the text data some way ahead of the one being read. Texts
// mostly follow one another, and a file read for the first time is slow to come in a page
// at a time otherwise. A prefetch never faults, so running past the end does no harm.
void prefetchAhead(const char *record, const char *text) {
  constexpr std::uintptr_t kKeysAhead = 64 * texttable::kKeyEntrySize;
  constexpr std::uintptr_t kTextAhead = 2048;
  __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(record) + kKeysAhead));
  __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(text) + kTextAhead));
}

// Whether the name holds a carriage return or line feed: all 8 bytes of the field at once,
// the bytes after the name masked off.
bool nameHoldsLineBreak(const KeyEntry &key, std::size_t nameSize) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, key.name, sizeof v);
    const auto bytesEqual = [v](std::uint64_t c) { return texttable::markZeroBytes(v ^ (c * 0x0101010101010101u)); };
    std::uint64_t hits = bytesEqual('\n') | bytesEqual('\r');
    if (nameSize < sizeof v) hits &= (std::uint64_t{1} << (8 * nameSize)) - 1;
    return hits != 0;
  }
  return std::any_of(key.name, key.name + nameSize, [](char c) { return c == '\n' || c == '\r'; });
}

} // namespace

// Every length is compared with what the file holds before it is used.
std::string describeChange(const EntryChange &change) {
  switch (change.kind) {
  case EntryChange::Kind::BracketInText:
    return "its text holds \"]\", so a table written from its line splits name and text at that \"]\"";
  case EntryChange::Kind::UnitAbove255:
    return "its text holds units above 255, which a table written again stores as their low byte";
  }
  return {};
}

TableLayout locateSections(ByteCursor &cursor, const std::string &fileName) {
  const std::uint64_t fileSize = cursor.size();
  const auto keyHeader = cursor.readHeader();
  if (!keyHeader)
    failIn(fileName, "the file is shorter than a section header: it has " + bytes(fileSize) + ", a header has " +
         bytes(texttable::kHeaderSize));
  if (!cursor.skip(keyHeader->length))
    failIn(fileName, "the key section runs past the end of the file: its header states " + bytes(keyHeader->length) +
         " from offset " + std::to_string(cursor.offset()) + ", the file has " + bytes(fileSize));
  const std::uint64_t dataHeaderAt = cursor.offset();
  const auto dataHeader = cursor.readHeader();
  if (!dataHeader)
    failIn(fileName, "the file ends inside the text data section header at offset " + std::to_string(dataHeaderAt) +
         ": it has " + bytes(fileSize));
  if (!cursor.skip(dataHeader->length))
    failIn(fileName, "the text data section runs past the end of the file: its header states " + bytes(dataHeader->length) +
         " from offset " + std::to_string(cursor.offset()) + ", the file has " + bytes(fileSize));
  return {keyHeader->length, dataHeader->length};
}

TableReader::TableReader(std::string image, std::string fileName)
    : TableReader(std::move(image), {}, std::move(fileName)) {}

TableReader TableReader::overBorrowedImage(std::string_view image, std::string fileName) {
  return TableReader({}, image, std::move(fileName));
}

TableReader::TableReader(std::string image, std::string_view borrowed, std::string fileName)
    : m_image(std::move(image)), m_borrowed(borrowed), m_fileName(std::move(fileName)) {
  parse();
  scanTexts();
}

std::string_view TableReader::image() const { return m_borrowed.empty() ? std::string_view(m_image) : m_borrowed; }

void TableReader::fail(const std::string &what) const { failIn(m_fileName, what); }

void TableReader::parse() {
  const std::string_view whole = image();
  ByteCursor cursor(whole);
  const TableLayout layout = locateSections(cursor, m_fileName);
  m_textData = {static_cast<std::size_t>(layout.dataStart()), static_cast<std::size_t>(layout.dataLength)};
  // Bytes after the last whole record belong to no entry.
  keytable = {static_cast<std::size_t>(TableLayout::kKeyStart),
              static_cast<std::size_t>(layout.keyLength - layout.keyLength % texttable::kKeyEntrySize)};
}

// Checks that every text ends inside the text data and notes what would not survive a save.
// The texts of all entries together must fit the 32-bit text data of a saved table; a file
// whose entries share one long text could otherwise demand far more memory than its size.
void TableReader::scanTexts() {
  const std::string_view data = textData();
  const char *keys = image().data() + keytable.start;
  std::uint64_t savedSize = 0;
  const std::size_t entries = count();
  m_textLengths.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const units::TextScan scan = units::scanText(data, key.offset);
    const auto where = [&] { return "entry " + std::to_string(i) + ": the text at offset " + std::to_string(key.offset); };
    if (scan.status == units::TextScan::Status::OffsetBeyondEnd)
      fail(where() + " lies at or beyond the end of the text data (" + bytes(data.size()) + ")");
    if (scan.status == units::TextScan::Status::Unterminated)
      fail(where() + " has no terminating zero unit before the end of the text data");
    m_textLengths[i] = scan.length;
    savedSize += 2 * (std::uint64_t{scan.length} + 1);
    if (savedSize > std::numeric_limits<std::uint32_t>::max())
      fail("entry " + std::to_string(i) +
           ": the texts of the entries up to here add up to more than a table's text data can hold (4 GiB)");
    if (scan.bracket) m_changes.push_back({i, EntryChange::Kind::BracketInText});
    if (scan.unitAbove255) m_changes.push_back({i, EntryChange::Kind::UnitAbove255});
    if (scan.lineBreak || nameHoldsLineBreak(key, texttable::nameOf(key).size())) m_lineBreaks.push_back(i);
  }
}

KeyEntry TableReader::entry(std::size_t i) const {
  return texttable::loadKeyEntry(image().data() + keytable.start + i * texttable::kKeyEntrySize);
}

std::string_view TableReader::textData() const { return image().substr(m_textData.start, m_textData.size); }

std::size_t TableReader::count() const { return keytable.size / texttable::kKeyEntrySize; }

std::string TableReader::line(std::size_t i) const {
  std::string line;
  appendLine(line, i);
  return line;
}

void TableReader::appendLine(std::string &out, std::size_t i) const {
  if (i >= count()) throw std::out_of_range("TableReader::appendLine: no entry " + std::to_string(i));
  const KeyEntry key = entry(i);
  const std::string_view data = textData();
  const std::uint32_t length = m_textLengths[i];
  const std::size_t start = out.size();
  out.resize(start + lineLength(key, length));
  writeLine(out.data() + start, key, data, length);
}

void TableReader::appendLines(std::string &out, std::size_t first, std::size_t last) const {
  if (first > last || last > count()) throw std::out_of_range("TableReader::appendLines: no such entries");
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  for (std::size_t i = first; i < last; ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const std::uint32_t length = m_textLengths[i];
    const std::size_t start = out.size(), size = lineLength(key, length);
    out.resize(start + size + 1);
    writeLine(out.data() + start, key, data, length);
    out[start + size] = '\n';
  }
}

// Fills exactly lineLength(key, length) bytes at `p`.
void TableReader::writeLine(char *p, const KeyEntry &key, std::string_view textData, std::uint32_t length) {
  const std::string_view name = texttable::nameOf(key);
  p[0] = '[';
  // When the line has room, the whole name field goes in one fixed-size copy; the bytes
  // after the name are overwritten next.
  if (1 + sizeof key.name <= lineLength(key, length))
    std::memcpy(p + 1, key.name, sizeof key.name);
  else
    std::memcpy(p + 1, name.data(), name.size());
  p += 1 + name.size();
  p[0] = ']';
  p[1] = ' ';
  units::gatherLowBytes(p + 2, textData.data() + key.offset, length);
}

std::vector<std::string> TableReader::lines() const {
  std::vector<std::string> all;
  const std::size_t entries = count();
  all.reserve(entries);
  adviseHugePages(reinterpret_cast<char *>(all.data()), all.capacity() * sizeof(std::string));
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  for (std::size_t i = 0; i < entries; ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const std::uint32_t length = m_textLengths[i];
    writeLine(all.emplace_back(lineLength(key, length), '\0').data(), key, data, length);
  }
  return all;
}

const std::vector<EntryChange> &TableReader::changes() const { return m_changes; }

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const { return m_lineBreaks; }

const std::string &TableReader::fileName() const { return m_fileName; }
