#include "TableReader.h"

#include "ByteCursor.h"
#include "Units.h"

#include <algorithm>
#include <limits>

namespace {

std::string bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

} // namespace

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

void TableReader::fail(const std::string &what) const { throw TableError(m_fileName + ": " + what); }

// The two sections, each behind its header; tags are not examined and anything after the
// text data is ignored. Every length is compared with what the file holds before it is used.
void TableReader::parse() {
  const std::string_view whole = image();
  ByteCursor cursor(whole);
  const auto keyHeader = cursor.readHeader();
  if (!keyHeader)
    fail("the file is shorter than a section header: it has " + bytes(whole.size()) + ", a header has " +
         bytes(texttable::kHeaderSize));
  const auto keySection = cursor.take(keyHeader->length);
  if (!keySection)
    fail("the key section runs past the end of the file: its header states " + bytes(keyHeader->length) +
         " from offset " + std::to_string(cursor.offset()) + ", the file has " + bytes(whole.size()));
  const std::size_t dataHeaderAt = cursor.offset();
  const auto dataHeader = cursor.readHeader();
  if (!dataHeader)
    fail("the file ends inside the text data section header at offset " + std::to_string(dataHeaderAt) +
         ": it has " + bytes(whole.size()));
  const auto dataSection = cursor.take(dataHeader->length);
  if (!dataSection)
    fail("the text data section runs past the end of the file: its header states " +
         bytes(dataHeader->length) + " from offset " + std::to_string(cursor.offset()) + ", the file has " +
         bytes(whole.size()));
  m_textData = {static_cast<std::size_t>(dataSection->data() - whole.data()), dataSection->size()};
  // Bytes after the last whole record belong to no entry.
  keytable = {static_cast<std::size_t>(keySection->data() - whole.data()),
              keySection->size() - keySection->size() % texttable::kKeyEntrySize};
}

// Checks that every text ends inside the text data and notes what would not survive a save.
// The texts of all entries together must fit the 32-bit text data of a saved table; a file
// whose entries share one long text could otherwise demand far more memory than its size.
void TableReader::scanTexts() {
  const std::string_view data = textData();
  const char *keys = image().data() + keytable.start;
  std::uint64_t savedSize = 0;
  for (std::size_t i = 0; i < count(); ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    const units::TextScan scan = units::scanText(data, key.offset);
    const auto where = [&] { return "entry " + std::to_string(i) + ": the text at offset " + std::to_string(key.offset); };
    if (scan.status == units::TextScan::Status::OffsetBeyondEnd)
      fail(where() + " lies at or beyond the end of the text data (" + bytes(data.size()) + ")");
    if (scan.status == units::TextScan::Status::Unterminated)
      fail(where() + " has no terminating zero unit before the end of the text data");
    savedSize += 2 * (std::uint64_t{scan.length} + 1);
    if (savedSize > std::numeric_limits<std::uint32_t>::max())
      fail("entry " + std::to_string(i) +
           ": the texts of the entries up to here add up to more than a table's text data can hold (4 GiB)");
    if (scan.bracket) m_changes.push_back({i, EntryChange::Kind::BracketInText});
    if (scan.unitAbove255) m_changes.push_back({i, EntryChange::Kind::UnitAbove255});
    const std::string_view name = texttable::nameOf(key);
    const bool nameBreak = std::any_of(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; });
    if (scan.lineBreak || nameBreak) m_lineBreaks.push_back(i);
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
  appendEntryLine(out, entry(i), textData());
}

void TableReader::appendEntryLine(std::string &out, const KeyEntry &key, std::string_view textData) {
  const std::string_view name = texttable::nameOf(key);
  // The text was found sound when the table was read; this finds its length again.
  const std::uint32_t length = units::textLength(textData, key.offset);
  const std::size_t start = out.size();
  out.resize(start + name.size() + 3 + length);
  char *p = out.data() + start;
  *p++ = '[';
  p += name.copy(p, name.size());
  *p++ = ']';
  *p++ = ' ';
  units::gatherLowBytes(p, textData.data() + key.offset, length);
}

std::vector<std::string> TableReader::lines() const {
  std::vector<std::string> all(count());
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  for (std::size_t i = 0; i < all.size(); ++i)
    appendEntryLine(all[i], texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize), data);
  return all;
}

const std::vector<EntryChange> &TableReader::changes() const { return m_changes; }

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const { return m_lineBreaks; }

const std::string &TableReader::fileName() const { return m_fileName; }
