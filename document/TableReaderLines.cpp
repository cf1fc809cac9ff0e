// The lines of scanned entries, wherever they go: appended to a string, as strings of their
// own, or into a line store's room. One loop writes them all.
#include "LineWriting.h"
#include "MemoryAdvice.h"
#include "TableReader.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// Lines appended to a string, each followed by "\n", until it holds `enough` bytes.
class AppendedLines {
public:
  AppendedLines(std::string &out, std::size_t enough) : m_out(out), m_enough(enough) {}
  bool more() const { return m_out.size() < m_enough; }
  // The line and its "\n": the line may write over the place of the "\n", which took() writes.
  char *line(std::size_t bytes) {
    m_start = m_out.size();
    m_out.resize(m_start + bytes + 1);
    return m_out.data() + m_start;
  }
  std::size_t roomLeft() const { return m_out.size() - m_start; }
  void took(std::size_t length) { m_out[m_start + length] = '\n'; }

private:
  std::string &m_out;
  std::size_t m_enough;
  std::size_t m_start = 0;
};

// Lines as strings of their own.
class SeparateLines {
public:
  explicit SeparateLines(std::vector<std::string> &all) : m_all(all) {}
  static constexpr bool more() { return true; }
  char *line(std::size_t bytes) { return m_all.emplace_back(bytes, '\0').data(); }
  std::size_t roomLeft() const { return m_all.back().size(); }
  static void took(std::size_t) {}

private:
  std::vector<std::string> &m_all;
};

} // namespace

// Each line goes where `lines.line(size)` points, with `lines.roomLeft()` bytes there to write
// in, and `lines.took(size)` follows it; the loop stops early once `lines.more()` is false.
// Returns the entry after the last one written.
template <class Lines>
std::size_t TableReader::writeScannedLines(Lines &lines, std::size_t first, std::size_t last) const {
  const char *keys = image().data() + keytable.start;
  const std::string_view data = textData();
  std::size_t i = first;
  for (; i < last && lines.more(); ++i) {
    const KeyEntry key = texttable::loadKeyEntry(keys + i * texttable::kKeyEntrySize);
    linewriting::prefetchAhead(keys + i * texttable::kKeyEntrySize, data.data() + key.offset);
    const std::uint32_t length = m_texts[i].length;
    const std::size_t size = lineLength(key, length);
    char *line = lines.line(size);
    writeLine(line, lines.roomLeft(), key, data, length);
    lines.took(size);
  }
  return i;
}

std::string TableReader::line(std::size_t i) const {
  std::string line;
  appendLine(line, i);
  return line;
}

void TableReader::appendLine(std::string &out, std::size_t i) const {
  checkReadable(i, i + 1, "appendLine");
  const KeyEntry key = entry(i);
  const std::uint32_t length = m_texts[i].length;
  const std::size_t start = out.size(), size = lineLength(key, length);
  out.resize(start + size);
  writeLine(out.data() + start, size, key, textData(), length);
}

void TableReader::appendLines(std::string &out, std::size_t first, std::size_t last) const {
  checkReadable(first, last, "appendLines");
  AppendedLines lines(out, std::numeric_limits<std::size_t>::max());
  writeScannedLines(lines, first, last);
}

std::size_t TableReader::appendLinesUntil(std::string &out, std::size_t first, std::size_t enough) const {
  checkReadable(first, count(), "appendLinesUntil");
  AppendedLines lines(out, enough);
  return writeScannedLines(lines, first, count());
}

std::vector<std::string> TableReader::lines() const {
  std::vector<std::string> all;
  const std::size_t entries = count();
  checkReadable(0, entries, "lines");
  all.reserve(entries);
  adviseHugePages(reinterpret_cast<char *>(all.data()), all.capacity() * sizeof(std::string));
  SeparateLines lines(all);
  writeScannedLines(lines, 0, entries);
  return all;
}

// Texts not scanned yet are scanned as their lines are written. Entries before `first` that
// are not scanned yet are scanned first, without writing lines.
void TableReader::writeLines(LineRoom &room, std::size_t first, std::size_t last) {
  checkRange(first, last, "writeLines");
  scanTextsUpTo(first);
  const std::size_t scanned = std::clamp(m_texts.size(), first, last);
  LineBatch batch(&room, scanned - first);
  writeScannedLines(batch, first, scanned);
  batch.flush();
  scanTexts<true>(last, &room);
}
