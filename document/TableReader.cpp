#include "TableReader.h"

#include "ByteCursor.h"
#include "MemoryAdvice.h"
#include "Units.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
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

// The entry first seen with each text offset: open addressing with linear probing in a table
// kept at most half full. Looking an offset up costs a few nanoseconds, so that a million
// entries sharing texts in any order are read about as fast as a million distinct ones.
class OffsetIndex {
public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  std::size_t find(std::uint32_t offset) const {
    if (m_slots.empty()) return kNone;
    for (std::size_t at = slotOf(offset);; at = (at + 1) & (m_slots.size() - 1)) {
      const std::uint64_t slot = m_slots[at];
      if (slot == 0) return kNone;
      if (static_cast<std::uint32_t>(slot) == offset) return static_cast<std::size_t>((slot >> 32) - 1);
    }
  }

  // Notes `entry` for an offset not noted yet.
  void insert(std::uint32_t offset, std::size_t entry) {
    if (2 * (m_used + 1) > m_slots.size()) grow();
    place(offset, entry);
  }

private:
  // A slot holds the entry plus one in its high half and the offset in its low half; 0 is free.
  void place(std::uint32_t offset, std::size_t entry) {
    std::size_t at = slotOf(offset);
    while (m_slots[at] != 0) at = (at + 1) & (m_slots.size() - 1);
    m_slots[at] = (std::uint64_t{entry} + 1) << 32 | offset;
    ++m_used;
  }
  void grow() {
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
    old.swap(m_slots);
    m_bits = static_cast<unsigned>(std::countr_zero(m_slots.size()));
    m_used = 0;
    for (const std::uint64_t slot : old)
      if (slot != 0) place(static_cast<std::uint32_t>(slot), static_cast<std::size_t>((slot >> 32) - 1));
  }
  // Fibonacci hashing: the offsets of texts are spread over the table whatever their stride.
  std::size_t slotOf(std::uint32_t offset) const {
    return static_cast<std::size_t>((std::uint64_t{offset} * 0x9E3779B97F4A7C15u) >> (64 - m_bits));
  }

  std::vector<std::uint64_t> m_slots;
  std::size_t m_used = 0;
  unsigned m_bits = 0;
};

} // namespace

// Every length is compared with what the file holds before it is used.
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

// Inlined, as readtext is, into the per-entry loop of scanTexts: a call per entry would cost
// more than the scan of a short text.
[[gnu::always_inline]] inline TableReader::TextFacts TableReader::scanTextAt(std::size_t entry,
                                                                            std::uint32_t offset) const {
  try {
    const textunits::TextScan scan = readtext(textData(), offset).scan;
    return {scan.length, scan.lastBracket, scan.endUnit, scan.unitAbove255, scan.lineBreak};
  } catch (const TableError &e) {
    failEntry(entry, e.what());
  }
}

void TableReader::failEntry(std::size_t entry, const char *what) const {
  fail(std::string("entry ").append(std::to_string(entry)).append(": ").append(what));
}

[[gnu::always_inline]] inline void TableReader::noteChanges(std::size_t entry, const KeyEntry &key,
                                                            const TextFacts &text) {
  if (text.lastBracket != textunits::kNoBracket) m_changes.push_back({entry, EntryChange::Kind::BracketInText});
  if (text.unitAbove255) m_changes.push_back({entry, EntryChange::Kind::UnitAbove255});
  if (text.endUnit != 0) m_changes.push_back({entry, EntryChange::Kind::CutAtUnit, text.endUnit});
  if (text.lineBreak || nameHoldsLineBreak(key, texttable::nameOf(key).size())) m_lineBreaks.push_back(entry);
}

// Checks that every text ends inside the text data and notes what would not survive a save.
// The texts of all entries together must fit the 32-bit text data of a saved table; a file
// whose entries share one long text could otherwise demand far more memory than its size.
//
// A text that several entries point at is scanned once. Files written in order have offsets
// that grow from entry to entry: while they do, an offset is new, or equal to the one before,
// and costs no lookup. From the first offset out of that order on, every offset is looked up
// among those seen.
void TableReader::scanTexts() {
  const std::string_view data = textData();
  const char *keys = image().data() + keytable.start;
  std::uint64_t textChars = 0, nameChars = 0;
  const std::size_t entries = count();
  const auto offsetOf = [keys](std::size_t i) { return texttable::loadU32(keys + i * texttable::kKeyEntrySize); };
  // Twelve bytes an entry: a large table fills megabytes of new memory here.
  m_texts.reserve(entries);
  adviseHugePages(reinterpret_cast<char *>(m_texts.data()), m_texts.capacity() * sizeof(TextFacts));
  m_texts.resize(entries);
  bool ordered = true;
  OffsetIndex seen;
  std::uint64_t savedSize = 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    if (ordered && i > 0 && key.offset < offsetOf(i - 1)) {
      ordered = false;
      for (std::size_t j = 0; j < i; ++j) seen.insert(offsetOf(j), j);
    }
    if (ordered) {
      m_texts[i] = i > 0 && key.offset == offsetOf(i - 1) ? m_texts[i - 1] : scanTextAt(i, key.offset);
    } else if (const std::size_t known = seen.find(key.offset); known != OffsetIndex::kNone) {
      m_texts[i] = m_texts[known];
    } else {
      m_texts[i] = scanTextAt(i, key.offset);
      seen.insert(key.offset, i);
    }
    savedSize += 2 * (std::uint64_t{m_texts[i].length} + 1);
    if (savedSize > std::numeric_limits<std::uint32_t>::max())
      fail("entry " + std::to_string(i) +
           ": the texts of the entries up to here add up to more than a table's text data can hold (4 GiB)");
    noteChanges(i, key, m_texts[i]);
    textChars += m_texts[i].length;
    nameChars += texttable::nameOf(key).size();
  }
  m_textsInEntryOrder = ordered;
  // "[" NAME "] " TEXT
  m_lineBytes = textChars + nameChars + 3 * std::uint64_t{entries};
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
  checkReadable(i, i + 1, "appendLine");
  const KeyEntry key = entry(i);
  const std::string_view data = textData();
  const std::uint32_t length = m_texts[i].length;
  const std::size_t start = out.size();
  out.resize(start + lineLength(key, length));
  writeLine(out.data() + start, key, data, length);
}

void TableReader::appendLines(std::string &out, std::size_t first, std::size_t last) const {
  checkReadable(first, last, "appendLines");
  appendLinesWhile(out, first, last, [](std::size_t) { return true; });
}

std::size_t TableReader::appendLinesUntil(std::string &out, std::size_t first, std::size_t enough) const {
  checkReadable(first, count(), "appendLinesUntil");
  return appendLinesWhile(out, first, count(), [enough](std::size_t size) { return size < enough; });
}

template <class More>
std::size_t TableReader::appendLinesWhile(std::string &out, std::size_t first, std::size_t last, More more) const {
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  std::size_t i = first;
  for (; i < last && more(out.size()); ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const std::uint32_t length = m_texts[i].length;
    const std::size_t start = out.size(), size = lineLength(key, length);
    out.resize(start + size + 1);
    writeLine(out.data() + start, key, data, length);
    out[start + size] = '\n';
  }
  return i;
}

void TableReader::checkReadable(std::size_t first, std::size_t last, const char *what) const {
  if (first > last || last > count() || (first < m_released && first < last))
    throw std::out_of_range(std::string("TableReader::") + what + ": no entries " + std::to_string(first) + " to " +
                            std::to_string(last));
}

// Only an image the reader owns is released: a borrowed one belongs to its caller.
void TableReader::releaseEntriesBefore(std::size_t first) {
  first = std::min(first, count());
  if (first <= m_released || !m_borrowed.empty()) return;
  m_released = first;
  char *bytes = m_image.data();
  releasePages(bytes + keytable.start, first * texttable::kKeyEntrySize);
  if (!m_textsInEntryOrder || first == count()) return;
  // Every later entry's text starts at or after this entry's text.
  releasePages(bytes + m_textData.start, entry(first).offset);
}

// No reading ahead here: the scan has just gone through the same records and texts in the same
// order, and the processor's own prefetching keeps up with two plain streams.
void TableReader::writeLines(LineRoom &room, std::size_t first, std::size_t last) const {
  checkReadable(first, last, "writeLines");
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  constexpr std::size_t kBatch = 256;
  std::array<KeyEntry, kBatch> batch;
  std::array<std::size_t, kBatch> lengths;
  for (std::size_t start = first; start < last; start += kBatch) {
    const std::size_t count = std::min(kBatch, last - start);
    for (std::size_t i = 0; i < count; ++i) {
      const char *record = keys + (start + i) * texttable::kKeyEntrySize;
      batch[i] = texttable::loadKeyEntry(record);
      lengths[i] = lineLength(batch[i], m_texts[start + i].length);
    }
    char *out = room.appendLinesRoom({lengths.data(), count});
    for (std::size_t i = 0; i < count; ++i) {
      writeLine(out, batch[i], data, m_texts[start + i].length);
      out += lengths[i];
    }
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
  // The text was found by readtext when the table was read; its length is kept.
  textunits::gatherLowBytes(p + 2, textData.data() + key.offset, length);
}

std::vector<std::string> TableReader::lines() const {
  std::vector<std::string> all;
  const std::size_t entries = count();
  checkReadable(0, entries, "lines");
  all.reserve(entries);
  adviseHugePages(reinterpret_cast<char *>(all.data()), all.capacity() * sizeof(std::string));
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  for (std::size_t i = 0; i < entries; ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const std::uint32_t length = m_texts[i].length;
    writeLine(all.emplace_back(lineLength(key, length), '\0').data(), key, data, length);
  }
  return all;
}

// The check splits a line at its last "]": the text's last one when it has one, else the one
// after the name. The first two characters and the blank are not examined.
LineShape TableReader::lineShape(std::size_t i) const {
  checkReadable(i, i + 1, "lineShape");
  const TextFacts &text = m_texts[i];
  const std::size_t name = texttable::nameOf(entry(i)).size();
  if (text.lastBracket == textunits::kNoBracket) return {false, name, text.length};
  // The name runs on over "] " and the text up to its last "]"; the text starts two after it.
  const std::size_t afterBracket = std::size_t{text.lastBracket} + 1;
  return {false, name + 2 + text.lastBracket, text.length > afterBracket ? text.length - afterBracket - 1 : 0};
}

const std::vector<EntryChange> &TableReader::changes() const { return m_changes; }

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const { return m_lineBreaks; }

const std::string &TableReader::fileName() const { return m_fileName; }
