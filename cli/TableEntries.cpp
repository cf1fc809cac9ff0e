#include "TableEntries.h"

#include "CliFailure.h"
#include "CodePageChoice.h"
#include "Input.h"
#include "MemoryAdvice.h"
#include "TableReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <sys/stat.h>

namespace {

// git names the side of a change that has no file /dev/null, and gives an empty base file when
// both sides added one.
bool holdsNothing(const std::string &file) {
  if (file == "/dev/null") return true;
  struct stat status {};
  return file != "-" && ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

// A text holding "]" is kept as it is by a merge and compared as it is by a diff; what else the
// reader finds would be lost by any table written again.
void warnAboutLosses(const TableReader &reader) {
  for (const EntryChange &change : reader.changes())
    if (change.kind != EntryChange::Kind::BracketInText)
      warn(reader.fileName() + ": warning: entry " + std::to_string(change.entry) + ": " + describeChange(change));
}

// Room for `count` elements, in huge pages where the system offers them: a table of a million
// entries fills tens of megabytes, whose first touch through small pages costs more than the
// work done on them.
template <class T> void reserveLarge(std::vector<T> &elements, std::size_t count) {
  elements.reserve(count);
  adviseHugePages(reinterpret_cast<char *>(elements.data()), elements.capacity() * sizeof(T));
}

std::uint64_t nameNumber(std::string_view name) {
  std::uint64_t number = 0;
  std::memcpy(&number, name.data(), std::min(name.size(), sizeof number));
  return number;
}

} // namespace

namespace {

// Where the reader writes the lines of all entries, one block of them, and their lengths.
class LinesRoom final : public LineRoom {
public:
  LinesRoom(GrowingBuffer &bytes, std::vector<std::uint32_t> &lengths) : m_bytes(bytes), m_lengths(lengths) {}
  char *room(std::size_t bytes) override {
    m_bytes.truncate(m_taken);
    return m_bytes.extend(bytes);
  }
  void take(std::span<const std::size_t> lengths) override {
    for (const std::size_t length : lengths) {
      m_lengths.push_back(static_cast<std::uint32_t>(length));
      m_taken += length;
    }
  }
  void finish() { m_bytes.truncate(m_taken); }

private:
  GrowingBuffer &m_bytes;
  std::vector<std::uint32_t> &m_lengths;
  std::size_t m_taken = 0;
};

} // namespace

TableEntries TableEntries::read(const std::string &file, const Invocation &inv, LineBreaks lineBreaks) {
  TableEntries table;
  if (holdsNothing(file)) {
    table.m_fileName = file;
    if (inv.encoding != Encoding::Raw) table.m_codePage = inv.codePage;
    return table;
  }
  TableFile tableFile = readTable(file);
  TableReader &reader = tableFile.reader();
  table.m_fileName = reader.fileName();
  if (lineBreaks == LineBreaks::Refused && !reader.entriesWithLineBreaks().empty())
    throw CliFailure(reader.fileName() + ": entry " + std::to_string(reader.entriesWithLineBreaks().front()) +
                     ": its name or text holds a line break, so it cannot be shown as one line");
  table.m_codePage = codePageOfTable(inv, reader);
  warnAboutLosses(reader);

  // Every line into one block, the way a load writes them; the block may move while it fills,
  // so the entries are made once it is whole. A line is "[" NAME "] " TEXT, its name as long
  // as the key record's.
  std::vector<std::uint32_t> lengths;
  reserveLarge(lengths, reader.count());
  LinesRoom room(table.m_bytes, lengths);
  reader.writeLines(room, 0, reader.count());
  room.finish();
  reserveLarge(table.m_entries, reader.count());
  const char *line = table.m_bytes.data();
  for (std::size_t i = 0; i < reader.count(); ++i) {
    const std::size_t nameSize = reader.name(i).size();
    table.m_entries.push_back({{line + 1, nameSize}, {line + nameSize + 3, lengths[i] - nameSize - 3}});
    line += lengths[i];
  }
  table.sortSlots();
  return table;
}

// A radix sort by name, sixteen bits at a time from the lowest: each pass is stable, so entries
// of one name stay in entry order. Names of a table share most of their bytes (K1234, K1235,
// ...), and a digit that is the same in every name costs its count and no pass.
void TableEntries::sortSlots() {
  constexpr std::size_t kDigits = sizeof(std::uint64_t) / 2;
  const std::size_t count = m_entries.size();
  reserveLarge(m_slots, count);
  std::vector<std::array<std::uint32_t, 65536>> counts(kDigits);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t name = nameNumber(m_entries[i].name);
    m_slots.push_back({name, static_cast<std::uint32_t>(i)});
    for (std::size_t digit = 0; digit < kDigits; ++digit) ++counts[digit][(name >> (16 * digit)) & 0xFFFF];
  }
  std::vector<Slot> sorted;
  reserveLarge(sorted, count);
  sorted.resize(count);
  for (std::size_t digit = 0; digit < kDigits; ++digit) {
    std::array<std::uint32_t, 65536> &at = counts[digit];
    if (std::find(at.begin(), at.end(), count) != at.end()) continue;
    std::exclusive_scan(at.begin(), at.end(), at.begin(), std::uint32_t{0});
    for (const Slot &slot : m_slots) sorted[at[(slot.name >> (16 * digit)) & 0xFFFF]++] = slot;
    m_slots.swap(sorted);
  }
}

void TableEntries::appendLine(std::string &out, std::size_t i) const {
  const TableEntry &entry = m_entries[i];
  std::string line;
  line.reserve(entry.name.size() + entry.text.size() + 3);
  line.append("[").append(entry.name).append("] ").append(entry.text);
  if (!m_codePage) {
    out += line;
    return;
  }
  codepage::CodePage::of(*m_codePage).appendUtf8(out, line);
}

// Both slot lists are sorted by name and entry: runs of one name pair up in order, so that the
// n-th entry of a name meets the n-th of the other table.
std::vector<std::uint32_t> TableEntries::partnersIn(const TableEntries &other) const {
  std::vector<std::uint32_t> partners(m_entries.size(), kNone);
  std::size_t a = 0, b = 0;
  while (a < m_slots.size() && b < other.m_slots.size()) {
    if (m_slots[a].name < other.m_slots[b].name) {
      ++a;
    } else if (other.m_slots[b].name < m_slots[a].name) {
      ++b;
    } else {
      partners[m_slots[a].entry] = other.m_slots[b].entry;
      ++a;
      ++b;
    }
  }
  return partners;
}
