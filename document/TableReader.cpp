#include "TableReader.h"

#include "ByteCursor.h"
#include "MemoryAdvice.h"
#include "Units.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

std::string bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

// The most bytes a line with a text of up to kShortTextUnits characters writes: the whole name
// field and the text's units copied in fixed-size steps.
constexpr std::size_t kShortLineRoom = 1 + texttable::kNameSize + 2 + textunits::kShortTextUnits;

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
// the bytes from the first zero byte on masked off. Without a branch: names of varying
// lengths would mispredict one on nearly every entry.
bool nameHoldsLineBreak(const KeyEntry &key, std::size_t nameSize) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, key.name, sizeof v);
    const auto bytesEqual = [v](std::uint64_t c) { return texttable::markZeroBytes(v ^ (c * 0x0101010101010101u)); };
    const std::uint64_t zeros = texttable::markZeroBytes(v);
    // All bits below the first zero byte's mark; all bits when the name fills the field.
    const std::uint64_t inName = (zeros & (~zeros + 1)) - 1;
    return ((bytesEqual('\n') | bytesEqual('\r')) & inName) != 0;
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

TableReader::TableReader(std::string image, std::string fileName, TextScanning scanning)
    : TableReader(std::move(image), {}, std::move(fileName)) {
  if (scanning == TextScanning::AtOnce) scanTextsUpTo(count());
}

TableReader TableReader::overBorrowedImage(std::string_view image, std::string fileName, TextScanning scanning) {
  TableReader reader({}, image, std::move(fileName));
  if (scanning == TextScanning::AtOnce) reader.scanTextsUpTo(reader.count());
  return reader;
}

// Parses, and prepares the scan of the texts.
TableReader::TableReader(std::string image, std::string_view borrowed, std::string fileName)
    : m_image(std::move(image)), m_borrowed(borrowed), m_fileName(std::move(fileName)) {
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

// Inlined, as readtext is, into the per-entry loop of scanTexts: a call per entry would cost
// more than the scan of a short text.
[[gnu::always_inline]] inline TableReader::TextFacts TableReader::scanTextAt(std::size_t entry, std::string_view data,
                                                                             std::uint32_t offset, char *copyShortTo,
                                                                             bool &copied) const {
  try {
    const textunits::TextScan scan = readtext(data, offset, copyShortTo).scan;
    copied = scan.copied;
    return {scan.length, scan.lastBracket, scan.endUnit, scan.unitAbove255, scan.lineBreak};
  } catch (const TableError &e) {
    failEntry(entry, e.what());
  }
}

void TableReader::failEntry(std::size_t entry, const char *what) const {
  fail(std::string("entry ").append(std::to_string(entry)).append(": ").append(what));
}

// Most entries have nothing to note: one test of all the marks together, without a branch per
// mark, decides that; the rest is out of line, and takes its arguments in registers.
[[gnu::always_inline]] inline void TableReader::noteChanges(std::size_t entry, bool nameBreak, const TextFacts &text) {
  const bool marked = (text.lastBracket != textunits::kNoBracket) | text.unitAbove255 | (text.endUnit != 0) |
                      text.lineBreak | nameBreak;
  if (marked) [[unlikely]]
    noteMarkedEntry(entry, text, nameBreak);
}

void TableReader::noteMarkedEntry(std::size_t entry, TextFacts text, bool nameBreak) {
  if (text.lastBracket != textunits::kNoBracket) m_changes.push_back({entry, EntryChange::Kind::BracketInText});
  if (text.unitAbove255) m_changes.push_back({entry, EntryChange::Kind::UnitAbove255});
  if (text.endUnit != 0) m_changes.push_back({entry, EntryChange::Kind::CutAtUnit, text.endUnit});
  if (text.lineBreak || nameBreak) m_lineBreaks.push_back(entry);
}

// One pass over the key section, before any text is read, finds:
// - whether no entry's text starts before the text of the entry before it, as in files written
//   in order. Known before any text is scanned, so that the pages of texts already made into
//   lines can be given back during a load that scans as it goes: no later entry can need them.
// - whether a name may hold a CR or LF: only then does the scan look for line breaks in each
//   name. Four records at a time, 48 bytes in three loads whose name bytes lie at fixed places,
//   where any such byte of a name field counts, even one after the name.
void TableReader::surveyKeys() {
  const char *keys = image().data() + keytable.start;
  constexpr std::size_t kRecord = texttable::kKeyEntrySize;
  std::uint32_t previous = 0;
  bool inOrder = true, lineBreakByte = false;
  std::size_t i = 0;
#ifdef __SSE2__
  static_assert(kRecord == 12 && offsetof(KeyEntry, name) == 4, "four records are three loads of 16 bytes");
  const auto breaks = [keys](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(keys + at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  };
  __m128i found[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  for (; count() - i >= 4; i += 4) {
    for (std::size_t k = 0; k < 3; ++k) found[k] = _mm_or_si128(found[k], breaks(i * kRecord + 16 * k));
    for (std::size_t r = 0; r < 4; ++r) {
      const std::uint32_t offset = littleendian::loadU32(keys + (i + r) * kRecord);
      inOrder &= offset >= previous;
      previous = offset;
    }
  }
  // The name bytes of each of the three loads: bytes 4-11; 0-7 and 12-15; 0-3 and 8-15.
  lineBreakByte = (_mm_movemask_epi8(found[0]) & 0x0FF0) | (_mm_movemask_epi8(found[1]) & 0xF0FF) |
                  (_mm_movemask_epi8(found[2]) & 0xFF0F);
#endif
  for (; i < count(); ++i) {
    const KeyEntry key = entry(i);
    inOrder &= key.offset >= previous;
    previous = key.offset;
    lineBreakByte |= nameHoldsLineBreak(key, texttable::nameOf(key).size());
  }
  m_textsInEntryOrder = inOrder;
  m_namesMayBreakLines = lineBreakByte;
}

// Room for the lines of a load, a batch at a time, as the scan writes them: each line goes
// where line() points, and took() says how long it came out. A batch asks its room for enough
// bytes for a short text's line per entry, so that most lines need no test of their own; a
// longer line asks for more, and starts a new batch when the room left is too small.
class TableReader::LineBatch {
public:
  LineBatch(LineRoom *room, std::size_t lines) : m_room(room), m_left(lines) {}

  // Where the next line goes, with room for at least `bytes` bytes there.
  char *line(std::size_t bytes) {
    if (m_count == kBatch || roomLeft() < bytes) [[unlikely]] {
      const std::size_t size = std::max(bytes, std::min(kBatch, m_left) * kShortLineRoom);
      m_at = handOver(*m_room, {m_lengths.data(), m_count}, size);
      m_end = m_at + size;
      m_count = 0;
    }
    return m_at;
  }
  std::size_t roomLeft() const { return static_cast<std::size_t>(m_end - m_at); }
  void took(std::size_t length) {
    m_lengths[m_count++] = length;
    m_at += length;
    --m_left;
  }
  // Hands the lines written so far to the room.
  void flush() {
    if (m_count > 0) m_room->take({m_lengths.data(), m_count});
    m_count = 0;
  }

private:
  static constexpr std::size_t kBatch = 256;

  // Out of line, and without the batch's address, so that the compiler keeps the batch's
  // pointers in registers throughout the scan.
  [[gnu::noinline]] static char *handOver(LineRoom &room, std::span<const std::size_t> lengths, std::size_t size) {
    if (!lengths.empty()) room.take(lengths);
    return room.room(size);
  }

  LineRoom *m_room;
  std::size_t m_left; // lines still to come
  std::size_t m_count = 0;
  char *m_at = nullptr, *m_end = nullptr;
  std::array<std::size_t, kBatch> m_lengths;
};

// Scans the texts of the entries from the first one not scanned yet to `end`: checks that
// each ends inside the text data and notes what would not survive a save. The texts of all
// entries together must fit the 32-bit text data of a saved table; a file whose entries share
// one long text could otherwise demand far more memory than its size.
//
// A text that several entries point at is scanned once. In files written in order an offset is
// new, or equal to the one before, and costs no lookup; otherwise every offset is looked up
// among those seen.
//
// With `lines`, each entry's line is written as its text is scanned: the name first, then a
// short text's characters from the same reads that scan it; a longer or shared text is copied
// after its scan.
template <bool kWriteLines> void TableReader::scanTexts(std::size_t end, LineRoom *room) {
  std::size_t i = m_texts.size();
  if (end <= i) return;
  if (m_damage) std::rethrow_exception(m_damage);
  const std::string_view data = textData();
  const char *keys = image().data() + keytable.start;
  // The loop works on locals, which the compiler keeps in registers; the members are brought
  // up to date at the end.
  m_texts.resize(end);
  TextFacts *texts = m_texts.data();
  std::uint64_t savedSize = m_savedSize, lineBytes = m_lineBytes;
  std::uint32_t lastOffset = m_lastOffset;
  const bool inEntryOrder = m_textsInEntryOrder, namesMayBreakLines = m_namesMayBreakLines;
  [[maybe_unused]] LineBatch lines(room, end - i);
  try {
    for (; i < end; ++i) {
      const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
      prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
      const std::size_t nameSize = texttable::nameOf(key).size();
      char *shortText = nullptr;
      if constexpr (kWriteLines)
        shortText = writeName(lines.line(kShortLineRoom), kShortLineRoom, key, nameSize);
      bool copied = false;
      // The facts stay in registers for the rest of the entry's work; they are stored once.
      TextFacts text;
      if (inEntryOrder) {
        text = i > 0 && key.offset == lastOffset ? texts[i - 1] : scanTextAt(i, data, key.offset, shortText, copied);
        lastOffset = key.offset;
      } else if (const std::size_t known = m_seen.find(key.offset); known != OffsetIndex::kNone) {
        text = texts[known];
      } else {
        text = scanTextAt(i, data, key.offset, shortText, copied);
        m_seen.insert(key.offset, i);
      }
      texts[i] = text;
      savedSize += 2 * (std::uint64_t{text.length} + 1);
      if (savedSize > std::numeric_limits<std::uint32_t>::max())
        fail("entry " + std::to_string(i) +
             ": the texts of the entries up to here add up to more than a table's text data can hold (4 GiB)");
      noteChanges(i, namesMayBreakLines && nameHoldsLineBreak(key, nameSize), text);
      const std::size_t length = lineLength(key, text.length);
      lineBytes += length;
      if constexpr (kWriteLines) {
        if (!copied) {
          char *line = lines.line(length);
          writeLine(line, lines.roomLeft(), key, data, text.length);
        }
        lines.took(length);
      }
    }
  } catch (...) {
    // The reader stays damaged: every later call that needs a scan throws the same error.
    m_texts.resize(i);
    m_damage = std::current_exception();
    throw;
  }
  if constexpr (kWriteLines) lines.flush();
  m_savedSize = savedSize;
  m_lineBytes = lineBytes;
  m_lastOffset = lastOffset;
}

void TableReader::scanTextsUpTo(std::size_t end) { scanTexts<false>(end, nullptr); }

// Writes "[" NAME "] " at `p`, where `room` bytes may be written, and returns where the text
// goes. The whole name field goes in one fixed-size copy when there is room; the bytes after
// the name are overwritten next.
[[gnu::always_inline]] inline char *TableReader::writeName(char *p, std::size_t room, const KeyEntry &key,
                                                           std::size_t nameSize) {
  p[0] = '[';
  if (1 + sizeof key.name <= room)
    std::memcpy(p + 1, key.name, sizeof key.name);
  else
    std::memcpy(p + 1, key.name, nameSize);
  p += 1 + nameSize;
  p[0] = ']';
  p[1] = ' ';
  return p + 2;
}

// Fills lineLength(key, length) bytes at `p`, where `room` bytes may be written (at least the
// line's length). Bytes after the line may be overwritten too, for the lines that follow it to
// write over: most lines then take a few fixed-size copies without a branch on their length.
// Inlined into the loops that write many lines: a call per line costs a tenth of the load.
[[gnu::always_inline]] inline void TableReader::writeLine(char *p, std::size_t room, const KeyEntry &key,
                                                          std::string_view textData, std::uint32_t length) {
  const char *units = textData.data() + key.offset;
  p = writeName(p, room, key, texttable::nameOf(key).size());
  // The text was found by readtext when the table was read; its length is kept.
  constexpr std::size_t kShort = textunits::kShortTextUnits;
  if (length <= kShort && room >= kShortLineRoom &&
      textData.size() - key.offset >= 2 * kShort)
    textunits::gatherShortText(p, units);
  else
    textunits::gatherLowBytes(p, units, length);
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

void TableReader::appendLine(std::string &out, std::size_t i) const {
  checkReadable(i, i + 1, "appendLine");
  const KeyEntry key = entry(i);
  const std::string_view data = textData();
  const std::uint32_t length = m_texts[i].length;
  const std::size_t start = out.size(), size = lineLength(key, length);
  out.resize(start + size);
  writeLine(out.data() + start, size, key, data, length);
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
    writeLine(out.data() + start, size, key, data, length);
    out[start + size] = '\n';
  }
  return i;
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

// Only an image the reader owns is released: a borrowed one belongs to its caller.
void TableReader::releaseEntriesBefore(std::size_t first) {
  // Entries not scanned yet are still to be read.
  first = std::min(first, m_texts.size());
  if (first <= m_released || !m_borrowed.empty()) return;
  m_released = first;
  char *bytes = m_image.data();
  releasePages(bytes + keytable.start, first * texttable::kKeyEntrySize);
  if (!m_textsInEntryOrder || first == count()) return;
  // Every later entry's text starts at or after this entry's text.
  releasePages(bytes + m_textData.start, entry(first).offset);
}

// Texts not scanned yet are scanned as their lines are written. Entries before `first` that
// are not scanned yet are scanned first, without writing lines.
void TableReader::writeLines(LineRoom &room, std::size_t first, std::size_t last) {
  checkRange(first, last, "writeLines");
  scanTextsUpTo(first);
  const std::size_t scanned = std::clamp(m_texts.size(), first, last);
  writeScannedLines(room, first, scanned);
  scanTexts<true>(last, &room);
}

// The lines of entries whose texts are scanned, a batch at a time, each batch's room asked
// for its exact size.
void TableReader::writeScannedLines(LineRoom &room, std::size_t first, std::size_t last) const {
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  constexpr std::size_t kBatch = 256;
  std::array<KeyEntry, kBatch> batch;
  std::array<std::size_t, kBatch> lengths;
  for (std::size_t start = first; start < last; start += kBatch) {
    const std::size_t count = std::min(kBatch, last - start);
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      batch[i] = texttable::loadKeyEntry(keys + (start + i) * texttable::kKeyEntrySize);
      lengths[i] = lineLength(batch[i], m_texts[start + i].length);
      total += lengths[i];
    }
    char *out = room.room(total);
    const char *const end = out + total;
    for (std::size_t i = 0; i < count; ++i) {
      writeLine(out, static_cast<std::size_t>(end - out), batch[i], data, m_texts[start + i].length);
      out += lengths[i];
    }
    room.take({lengths.data(), count});
  }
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
    const std::size_t size = lineLength(key, length);
    writeLine(all.emplace_back(size, '\0').data(), size, key, data, length);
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

const std::vector<EntryChange> &TableReader::changes() const {
  checkScanned(count(), "changes");
  return m_changes;
}

const std::vector<std::size_t> &TableReader::entriesWithLineBreaks() const {
  checkScanned(count(), "entriesWithLineBreaks");
  return m_lineBreaks;
}

const std::string &TableReader::fileName() const { return m_fileName; }
