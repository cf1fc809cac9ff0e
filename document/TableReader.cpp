// A table read from its image: where its parts lie, what may be read of it when, and the
// messages for a damaged one. The survey of the keys, the scan of the texts and the writing of
// lines are in TableReaderKeys.cpp, TableReaderScan.cpp and TableReaderLines.cpp.
#include "TableReader.h"

#include "ByteCursor.h"
#include "MemoryAdvice.h"
#include "Units.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

std::string bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

[[noreturn]] void failIn(const std::string &fileName, const std::string &what) {
  throw TableError(fileName + ": " + what);
}

} // namespace

std::string describeChange(const EntryChange &change) {
  switch (change.kind) {
  case EntryChange::Kind::BracketInText:
    return "its text holds \"]\", so a table written from its line splits name and text at that \"]\"";
  case EntryChange::Kind::UnitAbove255:
    return "its text holds units above 255, which a table written again stores as their low byte";
  case EntryChange::Kind::CutAtUnit: {
    char unit[7];
    std::snprintf(unit, sizeof unit, "0x%04X", change.unit);
    return std::string("its text is cut at the unit ") + unit +
           ", whose low byte is zero: that unit and any after it are lost when the table is written again";
  }
  }
  return {};
}

// Every length is compared with what the file holds before it is used.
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
    failIn(fileName, "the text data section runs past the end of the file: its header states " +
                         bytes(dataHeader->length) + " from offset " + std::to_string(cursor.offset()) +
                         ", the file has " + bytes(fileSize));
  return {keyHeader->length, dataHeader->length};
}

TableReader::TableReader(std::string image, std::string fileName, TextScanning scanning)
    : TableReader(std::move(image), {}, BorrowedPages::Kept, std::move(fileName)) {
  if (scanning == TextScanning::AtOnce) scanTextsUpTo(count());
}

TableReader TableReader::overBorrowedImage(std::string_view image, std::string fileName, TextScanning scanning) {
  TableReader reader({}, image, BorrowedPages::Kept, std::move(fileName));
  if (scanning == TextScanning::AtOnce) reader.scanTextsUpTo(reader.count());
  return reader;
}

TableReader TableReader::overLentMemory(std::span<char> image, std::string fileName, TextScanning scanning) {
  TableReader reader({}, {image.data(), image.size()}, BorrowedPages::Releasable, std::move(fileName));
  if (scanning == TextScanning::AtOnce) reader.scanTextsUpTo(reader.count());
  return reader;
}

// Parses, and prepares the scan of the texts.
TableReader::TableReader(std::string image, std::string_view borrowed, BorrowedPages pages, std::string fileName)
    : m_image(std::move(image)), m_borrowed(borrowed), m_borrowedPages(pages), m_fileName(std::move(fileName)) {
  parse();
  surveyKeys();
  // Twelve bytes an entry: a large table fills megabytes of new memory here.
  m_texts.reserve(count());
  adviseHugePages(reinterpret_cast<char *>(m_texts.data()), m_texts.capacity() * sizeof(TextFacts));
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

KeyEntry TableReader::entry(std::size_t i) const {
  return texttable::loadKeyEntry(image().data() + keytable.start + i * texttable::kKeyEntrySize);
}

std::string_view TableReader::textData() const { return image().substr(m_textData.start, m_textData.size); }

std::size_t TableReader::count() const { return keytable.size / texttable::kKeyEntrySize; }

std::uint64_t TableReader::lineBytes() const {
  checkScanned(count(), "lineBytes");
  return m_lineBytes;
}

// "[" NAME "] " TEXT: at most 8 bytes of name, and two bytes of text data for each character
// and for the unit that ends it.
std::uint64_t TableReader::expectedLineBytes() const {
  if (m_texts.size() == count()) return m_lineBytes;
  return (1 + texttable::kNameSize + 2) * std::uint64_t{count()} + m_textData.size / 2;
}

void TableReader::checkRange(std::size_t first, std::size_t last, const char *what) const {
  if (first > last || last > count() || (first < m_released && first < last))
    throw std::out_of_range(std::string("TableReader::") + what + ": no entries " + std::to_string(first) + " to " +
                            std::to_string(last));
}

void TableReader::checkReadable(std::size_t first, std::size_t last, const char *what) const {
  checkRange(first, last, what);
  checkScanned(last, what);
}

void TableReader::checkScanned(std::size_t last, const char *what) const {
  if (last > m_texts.size())
    throw std::logic_error(std::string("TableReader::") + what + ": the texts of entries " +
                           std::to_string(m_texts.size()) + " to " + std::to_string(last) + " are not scanned yet");
}

// Only an image the reader owns, or memory lent to it, is released: a borrowed image belongs to
// its caller.
void TableReader::releaseEntriesBefore(std::size_t first) {
  // Entries not scanned yet are still to be read.
  first = std::min(first, m_texts.size());
  const bool borrowed = !m_borrowed.empty();
  if (first <= m_released || (borrowed && m_borrowedPages == BorrowedPages::Kept)) return;
  m_released = first;
  // Lent memory came as writable memory (overLentMemory) and is viewed as const only here.
  char *bytes = borrowed ? const_cast<char *>(m_borrowed.data()) : m_image.data();
  releasePages(bytes + keytable.start, first * texttable::kKeyEntrySize);
  if (!m_textsInEntryOrder || first == count()) return;
  // Every later entry's text starts at or after this entry's text.
  releasePages(bytes + m_textData.start, entry(first).offset);
}

// The check splits a line at its last "]": the text's last one when it has one, else the one
// after the name. The first two characters and the blank are not examined.
std::string_view TableReader::name(std::size_t i) const {
  checkRange(i, i + 1, "name");
  const std::size_t field = keytable.start + i * texttable::kKeyEntrySize + 4;
  return image().substr(field, texttable::nameOf(entry(i)).size());
}

LineShape TableReader::lineShape(std::size_t i) const {
  checkReadable(i, i + 1, "lineShape");
  const TextFacts &text = m_texts[i];
  const std::size_t name = texttable::nameOf(entry(i)).size();
  if (text.lastBracket == textunits::kNoBracket) return {false, name, text.length};
  // The name runs on over "] " and the text up to its last "]"; the text starts two after it.
  const std::size_t afterBracket = std::size_t{text.lastBracket} + 1;
  return {false, name + 2 + text.lastBracket, text.length > afterBracket ? text.length - afterBracket - 1 : 0};
}

const std::vector<EntryChange> &TableReader::changes() const {
  checkScanned(count(), "changes");
  return m_changes;
}

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const {
  checkScanned(count(), "entriesWithLineBreaks");
  return m_lineBreaks;
}

const std::string &TableReader::fileName() const { return m_fileName; }
