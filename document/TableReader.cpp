#include "TableReader.h"

#include "ByteCursor.h"

#include <limits>

namespace {

std::string bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

} // namespace

TableReader::TableReader(std::string image, std::string fileName)
    : m_image(std::move(image)), m_fileName(std::move(fileName)) {
  parse();
  scanTexts();
}

void TableReader::fail(const std::string &what) const { throw TableError(m_fileName + ": " + what); }

// The two sections, each behind its header; tags are not examined and anything after the
// text data is ignored. Every length is compared with what the file holds before it is used.
void TableReader::parse() {
  ByteCursor cursor(m_image);
  const auto keyHeader = cursor.readHeader();
  if (!keyHeader)
    fail("the file is shorter than a section header: it has " + bytes(m_image.size()) + ", a header has " +
         bytes(texttable::kHeaderSize));
  const auto keySection = cursor.take(keyHeader->length);
  if (!keySection)
    fail("the key section runs past the end of the file: its header states " + bytes(keyHeader->length) +
         " from offset " + std::to_string(cursor.offset()) + ", the file has " + bytes(m_image.size()));
  const std::size_t dataHeaderAt = cursor.offset();
  const auto dataHeader = cursor.readHeader();
  if (!dataHeader)
    fail("the file ends inside the text data section header at offset " + std::to_string(dataHeaderAt) +
         ": it has " + bytes(m_image.size()));
  const auto textData = cursor.take(dataHeader->length);
  if (!textData)
    fail("the text data section runs past the end of the file: its header states " +
         bytes(dataHeader->length) + " from offset " + std::to_string(cursor.offset()) + ", the file has " +
         bytes(m_image.size()));
  m_textData = *textData;

  // Bytes after the last whole record belong to no entry.
  const std::size_t count = keySection->size() / texttable::kKeyEntrySize;
  keytable.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    keytable.push_back(texttable::loadKeyEntry(keySection->data() + i * texttable::kKeyEntrySize));
}

// Finds where every text ends and what would not survive a save. The texts of all entries
// together must fit the 32-bit text data of a saved table; a file whose entries share one
// long text could otherwise demand far more memory than the file's size suggests.
void TableReader::scanTexts() {
  m_textLength.reserve(keytable.size());
  std::uint64_t savedSize = 0;
  for (std::size_t i = 0; i < keytable.size(); ++i) {
    const std::uint32_t offset = keytable[i].offset;
    const texttable::TextScan scan = texttable::scanText(m_textData, offset);
    const std::string where = "entry " + std::to_string(i) + ": the text at offset " + std::to_string(offset);
    if (scan.status == texttable::TextScan::Status::OffsetBeyondEnd)
      fail(where + " lies at or beyond the end of the text data (" + bytes(m_textData.size()) + ")");
    if (scan.status == texttable::TextScan::Status::Unterminated)
      fail(where + " has no terminating zero unit before the end of the text data");
    savedSize += 2 * (std::uint64_t{scan.length} + 1);
    if (savedSize > std::numeric_limits<std::uint32_t>::max())
      fail("entry " + std::to_string(i) +
           ": the texts of the entries up to here add up to more than a table's text data can hold (4 GiB)");
    m_textLength.push_back(scan.length);
    if (scan.bracket) m_changes.push_back({i, EntryChange::Kind::BracketInText});
    if (scan.unitAbove255) m_changes.push_back({i, EntryChange::Kind::UnitAbove255});
    const std::string_view name = texttable::nameOf(keytable[i]);
    if (scan.lineBreak || name.find_first_of("\r\n") != std::string_view::npos) m_lineBreaks.push_back(i);
  }
}

std::size_t TableReader::count() const { return keytable.size(); }

std::string TableReader::line(std::size_t i) const {
  std::string line;
  appendLine(line, i);
  return line;
}

void TableReader::appendLine(std::string &out, std::size_t i) const {
  const std::string_view name = texttable::nameOf(keytable.at(i));
  const std::uint32_t length = m_textLength[i];
  const std::size_t start = out.size();
  out.resize(start + name.size() + 3 + length);
  char *p = out.data() + start;
  *p++ = '[';
  p += name.copy(p, name.size());
  *p++ = ']';
  *p++ = ' ';
  // Each unit's low byte is the character; the high byte is dropped.
  const char *unit = m_textData.data() + keytable[i].offset;
  for (std::uint32_t c = 0; c < length; ++c) p[c] = unit[2 * c];
}

std::vector<std::string> TableReader::lines() const {
  std::vector<std::string> all;
  all.reserve(count());
  for (std::size_t i = 0; i < count(); ++i) all.push_back(line(i));
  return all;
}

const std::vector<EntryChange> &TableReader::changes() const { return m_changes; }

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const { return m_lineBreaks; }

const std::string &TableReader::fileName() const { return m_fileName; }
