// The scan of a table's texts: where each ends, what its line and the check need of it, and
// what of it would not survive a save; with the lines written from the same reads, for a load.
#include "LineWriting.h"
#include "TableReader.h"
#include "Units.h"

#include <exception>
#include <limits>
#include <string>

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
      linewriting::prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
      const std::size_t nameSize = texttable::nameOf(key).size();
      char *shortText = nullptr;
      if constexpr (kWriteLines)
        shortText = writeName(lines.line(linewriting::kShortLineRoom), linewriting::kShortLineRoom, key, nameSize);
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
      noteChanges(i, namesMayBreakLines && texttable::nameHoldsLineBreak(key), text);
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

// writeLines (TableReaderLines.cpp) scans as it writes.
template void TableReader::scanTexts<true>(std::size_t end, LineRoom *room);
