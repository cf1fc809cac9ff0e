// Property-style round trips with a fixed seed: documents through a save and a load, and
// files through a load and a save.
#include "LineCheck.h"
#include "TableBytes.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace tablebytes;

namespace {

struct Entry {
  std::string name, text;
};

class Generator {
public:
  explicit Generator(unsigned seed) : m_rng(seed) {}

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

  // Characters 1..255; `allowBracket` decides whether "]" may appear.
  std::string chars(int lo, int hi, bool allowBracket) {
    std::string s(static_cast<std::size_t>(between(lo, hi)), '\0');
    for (char &c : s) {
      do c = static_cast<char>(between(1, 255));
      while (!allowBracket && c == ']');
    }
    return s;
  }

  // Entries whose lines pass the check and whose texts hold no "]".
  std::vector<Entry> savableEntries() {
    std::vector<Entry> entries(static_cast<std::size_t>(between(0, 40)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool last = i + 1 == entries.size();
      entries[i] = {chars(1, last ? 6 : 8, true), chars(1, 30, false)};
    }
    return entries;
  }

  std::mt19937 &rng() { return m_rng; }

private:
  std::mt19937 m_rng;
};

std::vector<std::string> linesOf(const std::vector<Entry> &entries) {
  std::vector<std::string> lines;
  for (const Entry &e : entries) lines.push_back("[" + e.name + "] " + e.text);
  return lines;
}

// A file holding the entries the way another writer might: texts in a shuffled order, with
// gaps and unused texts between them, entries of equal text sharing one copy, and rubbish
// after each short name's zero byte.
std::string scatteredFile(const std::vector<Entry> &entries, Generator &gen) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), gen.rng());
  std::string data;
  std::vector<std::uint32_t> offsets(entries.size());
  for (std::size_t i : order) {
    data += text(gen.chars(0, 3, true)); // a text nobody points at
    const auto same = std::find_if(order.begin(), order.end(), [&](std::size_t j) {
      return j != i && offsets[j] != 0 && entries[j].text == entries[i].text;
    });
    if (same != order.end()) {
      offsets[i] = offsets[*same];
      continue;
    }
    offsets[i] = static_cast<std::uint32_t>(data.size());
    data += text(entries[i].text);
  }
  std::string keys;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string field = entries[i].name;
    if (field.size() < 8) field += '\0' + gen.chars(0, static_cast<int>(7 - field.size()), true);
    keys += key(offsets[i], field);
  }
  return file(keys, data);
}

} // namespace

TEST(RoundTrip, SavedDocumentsLoadAsTheSameLines) {
  Generator gen(20261215);
  for (int round = 0; round < 300; ++round) {
    const std::vector<std::string> lines = linesOf(gen.savableEntries());
    ASSERT_TRUE(checkLines(lines).empty());
    const std::string image = buildTable(lines);
    TableReader reader(image, "t.jmq");
    ASSERT_EQ(reader.lines(), lines) << "round " << round;
    EXPECT_TRUE(reader.changes().empty());
    // A file this writer made comes out of a second save byte for byte the same.
    ASSERT_EQ(buildTable(reader.lines()), image) << "round " << round;
  }
}

TEST(RoundTrip, LoadedFilesSaveAsTheSameEntriesInOrder) {
  Generator gen(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<Entry> entries = gen.savableEntries();
    // Make some entries share a text, so that shared offsets turn up.
    for (std::size_t i = 1; i < entries.size(); i += 3) entries[i].text = entries[i - 1].text;
    const std::vector<std::string> lines = TableReader(scatteredFile(entries, gen), "t.jmq").lines();
    ASSERT_EQ(lines, linesOf(entries)) << "round " << round;
    ASSERT_TRUE(checkLines(lines).empty());
    const std::string saved = buildTable(lines);
    TableReader again(saved, "t.jmq");
    ASSERT_EQ(again.count(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string line = again.line(i);
      EXPECT_EQ(getkey(line), entries[i].name);
      EXPECT_EQ(gettext(line), entries[i].text);
    }
  }
}
