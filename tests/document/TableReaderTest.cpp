// Reading files into entry lines: the format's example, odd-but-valid files, and every refusal
// next to its sound twin.
#include "StringRoom.h"
#include "TableBytes.h"
#include "TableReader.h"

#include <gtest/gtest.h>

using namespace tablebytes;

namespace {

std::vector<std::string> linesOf(const std::string &image) { return TableReader(image, "t.jmq").lines(); }

// The message of the refusal, or "" when the file is read. A reader that scans the texts as it
// writes the lines is asked for all of them.
std::string refusal(const std::string &image, TextScanning scanning = TextScanning::AtOnce) {
  try {
    TableReader reader(image, "t.jmq", scanning);
    if (scanning == TextScanning::WithTheLines) {
      StringRoom room;
      reader.writeLines(room, 0, reader.count());
    }
    return "";
  } catch (const TableError &e) {
    return e.what();
  }
}

} // namespace

TEST(TableReader, ReadsTheOneEntryExampleByteForByte) {
  const std::string image = std::string("TKEY\x0C\0\0\0\0\0\0\0KEY1\0\xAA\xBB\xCC", 20) +
                            std::string("TDAT\x06\0\0\0H\0i\0\0\0", 14);
  ASSERT_EQ(image.size(), 34u);
  TableReader reader(image, "t.jmq");
  EXPECT_EQ(reader.count(), 1u);
  EXPECT_EQ(reader.line(0), "[KEY1] Hi");
  EXPECT_TRUE(reader.changes().empty());
}

TEST(TableReader, ReadsOddButValidFiles) {
  struct Case {
    const char *what;
    std::string image;
    std::vector<std::string> lines;
  };
  const std::string ab = text("ab");
  const Case cases[] = {
      {"empty key section", file("", ""), {}},
      {"empty key section, some text data", file("", ab), {}},
      {"eight-character name and empty text", file(key(0, "ABCDEFGH"), text("")), {"[ABCDEFGH] "}},
      {"name field beginning with a zero byte", file(key(0, std::string("\0XY", 3)), ab), {"[] ab"}},
      {"shared offsets", file(key(0, "A") + key(0, "B"), ab), {"[A] ab", "[B] ab"}},
      {"offsets out of order, text nobody points at",
       file(key(8, "A") + key(0, "B"), text("xyz") + text("q") + text("unused")),
       {"[A] q", "[B] xyz"}},
      {"other tags", header("ABCD", 12) + key(0, "K") + header("WXYZ", 6) + ab, {"[K] ab"}},
      {"bytes after the text data are ignored", file(key(0, "K"), ab) + "garbage", {"[K] ab"}},
      {"offset into the middle of a text", file(key(2, "K"), ab), {"[K] b"}},
      // 25 bytes give two entries; the text data's header follows at offset 33.
      {"key section length not a multiple of 12",
       header("TKEY", 25) + key(0, "A") + key(2, "B") + "?" + header("TDAT", 6) + ab,
       {"[A] ab", "[B] b"}},
  };
  for (const Case &c : cases) EXPECT_EQ(linesOf(c.image), c.lines) << c.what;
}

TEST(TableReader, LinesOneAtATimeMatchAllAtOnce) {
  TableReader reader(file(key(0, "A") + key(6, "B"), text("ab") + text("\xE9")), "t.jmq");
  ASSERT_EQ(reader.count(), 2u);
  EXPECT_EQ(reader.lines(), (std::vector<std::string>{reader.line(0), reader.line(1)}));
  EXPECT_EQ(reader.line(1), "[B] \xE9");
  std::string out = ">";
  reader.appendLine(out, 0);
  EXPECT_EQ(out, ">[A] ab");
  reader.appendLines(out, 0, 2);
  EXPECT_EQ(out, ">[A] ab[A] ab\n[B] \xE9\n");
  reader.appendLines(out, 1, 1);
  EXPECT_EQ(out, ">[A] ab[A] ab\n[B] \xE9\n");
  EXPECT_THROW(reader.appendLine(out, 2), std::out_of_range);
  EXPECT_THROW(reader.appendLines(out, 1, 3), std::out_of_range);
  // In pieces: lines are appended until the output holds at least as many bytes as asked.
  std::string piece;
  EXPECT_EQ(reader.appendLinesUntil(piece, 0, 1), 1u);
  EXPECT_EQ(piece, "[A] ab\n");
  EXPECT_EQ(reader.appendLinesUntil(piece, 1, 1000), 2u);
  EXPECT_EQ(reader.appendLinesUntil(piece, 2, 1000), 2u);
  EXPECT_EQ(piece, "[A] ab\n[B] \xE9\n");
  EXPECT_THROW(reader.appendLinesUntil(piece, 3, 1), std::out_of_range);
}

namespace {

// A table of `count` entries whose texts are long enough that a few dozen fill a page; the
// last entry may point back at the text of the entry a quarter of the way in.
std::string longTable(std::size_t count, bool lastSharesAnEarlierText) {
  std::string keys, texts;
  std::uint32_t quarterOffset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == count / 4) quarterOffset = static_cast<std::uint32_t>(texts.size());
    const bool shared = lastSharesAnEarlierText && i + 1 == count;
    keys += key(shared ? quarterOffset : static_cast<std::uint32_t>(texts.size()), "K" + std::to_string(i % 1000));
    if (!shared) texts += text("text of entry " + std::to_string(i) + std::string(40, 'x'));
  }
  return file(keys, texts);
}

} // namespace

TEST(TableReader, WritesLinesInBatchesIntoARoom) {
  TableReader reader(longTable(700, false), "t.jmq");
  StringRoom room;
  reader.writeLines(room, 0, 300); // more than one batch
  reader.writeLines(room, 300, 700);
  EXPECT_EQ(room.lines(), reader.lines());
  std::size_t bytes = 0;
  for (const std::string &line : reader.lines()) bytes += line.size();
  EXPECT_EQ(reader.lineBytes(), bytes);
  EXPECT_THROW(reader.writeLines(room, 600, 701), std::out_of_range);
}

// Releasing the memory of entries already taken (in whole huge pages, so the table spans many):
// what is released cannot be read, what is left reads as before, also when a later entry points
// back at an earlier entry's text.
TEST(TableReader, ReleasedEntriesAreGoneAndTheRestReadsTheSame) {
  for (const bool sharedText : {false, true}) {
    SCOPED_TRACE(sharedText ? "the last entry shares an earlier text" : "texts in entry order");
    const std::string image = longTable(100'000, sharedText);
    const std::vector<std::string> expected = TableReader(image, "t.jmq").lines();
    TableReader reader(image, "t.jmq");
    reader.releaseEntriesBefore(75'000);
    std::string out;
    EXPECT_THROW(reader.appendLine(out, 74'999), std::out_of_range);
    StringRoom room;
    EXPECT_THROW(reader.writeLines(room, 0, 100'000), std::out_of_range);
    reader.writeLines(room, 75'000, 100'000);
    EXPECT_EQ(room.lines(), std::vector<std::string>(expected.begin() + 75'000, expected.end()));
    reader.releaseEntriesBefore(100'000);
    EXPECT_EQ(reader.lineBytes(), TableReader(image, "t.jmq").lineBytes());

    // Scanned with the lines, as the window loads: the memory behind the load is given back as
    // it goes, and the entry that points back at an earlier text still reads it.
    TableReader loading(image, "t.jmq", TextScanning::WithTheLines);
    StringRoom all;
    for (std::size_t first = 0; first < 100'000; first += 512) {
      loading.writeLines(all, first, std::min<std::size_t>(100'000, first + 512));
      loading.releaseEntriesBefore(first + 512);
    }
    EXPECT_EQ(all.lines(), expected);
  }
}

namespace {

// Whether `read` throws because the texts it needs are not scanned yet.
template <class Read> bool refusedAsNotScanned(Read read) {
  try {
    read();
  } catch (const std::logic_error &e) {
    return std::string_view(e.what()).find("not scanned yet") != std::string_view::npos;
  }
  return false;
}

} // namespace

// A reader that scans each text as it writes its line gives what a reader that scanned them all
// first gives: the same lines (texts of every length from none to past the few-step size, near
// the end of the text data too, names of every length), changes, line breaks and byte count.
TEST(TableReader, ScanningWithTheLinesReadsAsScanningAtOnce) {
  std::string keys, data;
  for (std::size_t i = 0; i < 300; ++i) {
    std::string chars;
    for (std::size_t c = 0; c < i % 71; ++c) chars.push_back(static_cast<char>('a' + (i + c) % 26));
    if (i % 17 == 3) chars += "]x";
    if (i % 29 == 5) chars += "\n";
    keys += key(static_cast<std::uint32_t>(data.size()), std::string("ABCDEFGH").substr(0, i % 9));
    data += text(chars);
  }
  struct Case {
    const char *what;
    std::string image;
    bool distinctTexts;
  };
  // Two texts longer than the room a batch of short lines asks for; and the same texts stored
  // in reverse order, so that each offset is looked up among those seen.
  const auto textOf = [](std::size_t i) {
    return i % 300 == 100 ? std::string(30'000, 'L') : "short " + std::to_string(i);
  };
  std::string longKeys, longData, reversedKeys, reversedData;
  for (std::size_t i = 0; i < 600; ++i) {
    longKeys += key(static_cast<std::uint32_t>(longData.size()), "K" + std::to_string(i));
    longData += text(textOf(i));
    reversedData = text(textOf(i)) + reversedData;
  }
  for (std::size_t i = 0, start = reversedData.size(); i < 600; ++i) {
    start -= text(textOf(i)).size();
    reversedKeys += key(static_cast<std::uint32_t>(start), "K" + std::to_string(i));
  }
  const Case cases[] = {{"texts of every length", file(keys, data), true},
                        {"long texts", longTable(700, false), true},
                        {"the last entry shares an earlier text", longTable(20'000, true), false},
                        {"texts longer than a batch of lines", file(longKeys, longData), true},
                        {"texts in reverse order", file(reversedKeys, reversedData), true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const TableReader atOnce(c.image, "t.jmq");
    TableReader withTheLines(c.image, "t.jmq", TextScanning::WithTheLines);
    const std::uint64_t expected = withTheLines.expectedLineBytes();
    StringRoom room;
    // Calls of fewer and of more lines than the reader writes in one batch, in turn.
    for (std::size_t first = 0, step = 123; first < atOnce.count(); first += step, step = step == 123 ? 700 : 123)
      withTheLines.writeLines(room, first, std::min(atOnce.count(), first + step));
    EXPECT_EQ(room.lines(), atOnce.lines());
    EXPECT_EQ(withTheLines.lineBytes(), atOnce.lineBytes());
    if (c.distinctTexts) {
      EXPECT_GE(expected, atOnce.lineBytes());
    }
    EXPECT_EQ(withTheLines.entriesWithLineBreaks(), atOnce.entriesWithLineBreaks());
    ASSERT_EQ(withTheLines.changes().size(), atOnce.changes().size());
    for (std::size_t i = 0; i < atOnce.changes().size(); ++i) {
      EXPECT_EQ(withTheLines.changes()[i].entry, atOnce.changes()[i].entry) << i;
      EXPECT_EQ(withTheLines.changes()[i].kind, atOnce.changes()[i].kind) << i;
    }
    // Once all are scanned, every other way of reading works too.
    EXPECT_EQ(withTheLines.lines(), atOnce.lines());
  }
}

// Until the lines are written, what needs their texts is refused, and entries not scanned yet
// are not given back.
TEST(TableReader, ScanningWithTheLinesReadsNothingBeforeItsTextIsScanned) {
  const std::string image = longTable(700, false);
  const TableReader atOnce(image, "t.jmq");
  TableReader reader(image, "t.jmq", TextScanning::WithTheLines);
  StringRoom room;
  reader.writeLines(room, 0, 300);
  EXPECT_EQ(reader.line(299), atOnce.line(299));
  EXPECT_TRUE(refusedAsNotScanned([&] { reader.line(300); }));
  EXPECT_TRUE(refusedAsNotScanned([&] { reader.lineShape(650); }));
  EXPECT_TRUE(refusedAsNotScanned([&] { reader.changes(); }));
  EXPECT_TRUE(refusedAsNotScanned([&] { reader.entriesWithLineBreaks(); }));
  EXPECT_TRUE(refusedAsNotScanned([&] { reader.lineBytes(); }));
  reader.releaseEntriesBefore(700);
  reader.writeLines(room, 300, 700);
  EXPECT_EQ(room.lines(), atOnce.lines());
}

// A damaged text stops the lines where it is, and the reader stays damaged.
TEST(TableReader, ScanningWithTheLinesStaysDamagedOnceItFoundDamage) {
  const std::string image = file(key(0, "A") + key(4, "B") + key(99, "C"), text("a") + text("b"));
  TableReader reader(image, "t.jmq", TextScanning::WithTheLines);
  StringRoom room;
  reader.writeLines(room, 0, 2);
  EXPECT_EQ(room.lines(), (std::vector<std::string>{"[A] a", "[B] b"}));
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THROW(reader.writeLines(room, 2, 3), TableError) << attempt;
  EXPECT_EQ(room.lines().size(), 2u);
}

// Each damaged file next to the smallest change that makes it sound, so that the refusal is
// known to come from the damage and not from something else in the bytes.
TEST(TableReader, RefusesDamagedFilesNamingFileWhatAndWhere) {
  struct Case {
    const char *what;
    std::string damaged;
    std::string sound;
    std::string message;
  };
  const std::string k = key(0, "K");
  const std::string ab = text("ab");
  const Case cases[] = {
      {"empty file", "", file("", ""), "t.jmq: the file is shorter than a section header: it has 0 bytes, a header has 8 bytes"},
      {"file shorter than the first header", std::string("TKEY\0\0\0", 7), file("", ""),
       "t.jmq: the file is shorter than a section header: it has 7 bytes, a header has 8 bytes"},
      {"key section past the end", header("TKEY", 35) + k + header("TDAT", 6) + ab, file(k, ab),
       "t.jmq: the key section runs past the end of the file: its header states 35 bytes from offset 8, "
       "the file has 34 bytes"},
      {"huge key section length", header("TKEY", 0xFFFFFFFF) + k, file(k, units({0})),
       "t.jmq: the key section runs past the end of the file: its header states 4294967295 bytes from offset 8, "
       "the file has 20 bytes"},
      {"no room for the text data header", header("TKEY", 12) + k + "TDAT", file(k, units({0})),
       "t.jmq: the file ends inside the text data section header at offset 20: it has 24 bytes"},
      {"text data past the end", header("TKEY", 12) + k + header("TDAT", 7) + ab, file(k, ab),
       "t.jmq: the text data section runs past the end of the file: its header states 7 bytes from offset 28, "
       "the file has 34 bytes"},
      {"offset at the end of the text data", file(key(6, "K"), ab), file(key(4, "K"), ab),
       "t.jmq: entry 0: the text at offset 6 lies at or beyond the end of the text data (6 bytes)"},
      {"offset far beyond", file(k + key(0xFFFFFFF0, "L"), ab), file(k + key(0, "L"), ab),
       "t.jmq: entry 1: the text at offset 4294967280 lies at or beyond the end of the text data (6 bytes)"},
      {"text without terminating unit", file(k + key(4, "L"), units({'a', 0, 'b'})),
       file(k + key(4, "L"), units({'a', 0, 0})),
       "t.jmq: entry 1: the text at offset 4 has no terminating zero unit before the end of the text data"},
      {"terminator cut in half", file(k, units({'a'}) + std::string(1, '\0')), file(k, units({'a', 0})),
       "t.jmq: entry 0: the text at offset 0 has no terminating zero unit before the end of the text data"},
      {"entries but no text data", file(k, ""), file(k, units({0})),
       "t.jmq: entry 0: the text at offset 0 lies at or beyond the end of the text data (0 bytes)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(refusal(c.damaged), c.message) << c.what;
    EXPECT_EQ(refusal(c.sound), "") << c.what << " (sound twin)";
    EXPECT_EQ(refusal(c.damaged, TextScanning::WithTheLines), c.message) << c.what << " (scanned with the lines)";
    EXPECT_EQ(refusal(c.sound, TextScanning::WithTheLines), "") << c.what << " (sound twin, scanned with the lines)";
  }
}

TEST(TableReader, ReportsEntriesThatWouldChangeOnSaving) {
  // Entry 4's text ends at the unit 0x0A00, which a reader of 16-bit units would show, with
  // "y" after it; entry 5's at 0x0100 with nothing after it; both lose that unit on a save.
  const std::string data = text("plain") + text("a]b") + units({0x0141, 0}) + units({']', 0x0300 | 'x', 0}) +
                           units({'x', 0x0A00, 'y', 0}) + units({0x0100, 0});
  TableReader reader(file(key(0, "A") + key(12, "B") + key(20, "C") + key(24, "D") + key(30, "E") + key(38, "F"), data),
                     "t.jmq");
  const std::vector<EntryChange> expected = {
      {1, EntryChange::Kind::BracketInText}, {2, EntryChange::Kind::UnitAbove255},
      {3, EntryChange::Kind::BracketInText}, {3, EntryChange::Kind::UnitAbove255},
      {4, EntryChange::Kind::CutAtUnit, 0x0A00}, {5, EntryChange::Kind::CutAtUnit, 0x0100},
  };
  ASSERT_EQ(reader.changes().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reader.changes()[i].entry, expected[i].entry) << i;
    EXPECT_EQ(reader.changes()[i].kind, expected[i].kind) << i;
    EXPECT_EQ(reader.changes()[i].unit, expected[i].unit) << i;
  }
  EXPECT_EQ(reader.line(2), "[C] A");
  EXPECT_EQ(reader.line(3), "[D] ]x");
  EXPECT_EQ(reader.line(4), "[E] x");
  EXPECT_EQ(reader.line(5), "[F] ");
  EXPECT_EQ(describeChange(expected[4]), "its text is cut at the unit 0x0A00, whose low byte is zero: that unit "
                                         "and any after it are lost when the table is written again");
  // A "]" in a name survives: the line still splits after the name.
  EXPECT_TRUE(TableReader(file(key(0, "A]B"), text("t")), "t.jmq").changes().empty());
}

TEST(TableReader, ListsEntriesWhoseNameOrTextHoldsALineBreak) {
  // A line feed after the zero that ends a name is not part of the name; a carriage return
  // in the last of the 8 name bytes is.
  TableReader reader(file(key(0, "A") + key(0, "B\nC") + key(6, "D") + key(14, "E") +
                              key(0, std::string_view("F\0\n", 3)) + key(0, "GGGGGGG\r"),
                          text("ab") + text("x\ry") + text("p\nq")),
                     "t.jmq");
  EXPECT_EQ(reader.entriesWithLineBreaks(), (std::vector<std::size_t>{1, 2, 3, 5}));
}

// Name fields are looked through several records at a time: a line feed in any byte of any
// entry's name is found, and one in the key records' offsets (10 here) is not.
TEST(TableReader, FindsALineBreakInEveryPlaceOfANameField) {
  const std::string data = text("abcd") + text("ab");
  ASSERT_EQ(data.size(), 16u);
  for (std::size_t entry = 0; entry <= 9; ++entry) {
    for (std::size_t byte = 0; byte < 8; ++byte) {
      std::string keys;
      for (std::size_t i = 0; i < 9; ++i) {
        std::string name = "NAMENAME";
        if (i == entry) name[byte] = '\n';
        keys += key(10, name);
      }
      const std::vector<std::size_t> expected = entry < 9 ? std::vector<std::size_t>{entry} : std::vector<std::size_t>{};
      EXPECT_EQ(TableReader(file(keys, data), "t.jmq").entriesWithLineBreaks(), expected) << entry << ":" << byte;
    }
  }
}

// Entries that share a text, in order and out of it, read as if each had its own copy: the same
// lines, changes and line breaks.
TEST(TableReader, SharedTextsReadAsIfEachEntryHadItsOwn) {
  const std::string texts[] = {"plain", "a]b", "x\ny", ""};
  const std::size_t pattern[] = {0, 0, 1, 1, 1, 2, 0, 3, 1, 2, 2, 0, 3, 3};
  std::string sharedData, ownData, sharedKeys, ownKeys;
  std::uint32_t offsets[4];
  for (std::size_t t = 0; t < 4; ++t) {
    offsets[t] = static_cast<std::uint32_t>(sharedData.size());
    sharedData += text(texts[t]);
  }
  for (std::size_t i = 0; i < std::size(pattern); ++i) {
    const std::string name = "K" + std::to_string(i);
    sharedKeys += key(offsets[pattern[i]], name);
    ownKeys += key(static_cast<std::uint32_t>(ownData.size()), name);
    ownData += text(texts[pattern[i]]);
  }
  const TableReader shared(file(sharedKeys, sharedData), "t.jmq"), own(file(ownKeys, ownData), "t.jmq");
  EXPECT_EQ(shared.lines(), own.lines());
  EXPECT_EQ(shared.entriesWithLineBreaks(), own.entriesWithLineBreaks());
  ASSERT_EQ(shared.changes().size(), own.changes().size());
  for (std::size_t i = 0; i < own.changes().size(); ++i) {
    EXPECT_EQ(shared.changes()[i].entry, own.changes()[i].entry) << i;
    EXPECT_EQ(shared.changes()[i].kind, own.changes()[i].kind) << i;
  }
}

TEST(TableReader, RefusesEntriesWhoseTextsTogetherExceedWhatATableCanHold) {
  // 130 entries share one text of 16 Mi characters: a 32 MiB file whose lines would take
  // more than 4 GiB, more than the text data of any saved table can hold.
  constexpr std::size_t kChars = std::size_t{1} << 24;
  std::string data(2 * kChars + 2, '\0');
  for (std::size_t i = 0; i < kChars; ++i) data[2 * i] = 'x';
  std::string keys;
  for (int i = 0; i < 130; ++i) keys += key(0, "K");
  const std::string message =
      "t.jmq: entry 127: the texts of the entries up to here add up to more than a table's text data can hold "
      "(4 GiB)";
  EXPECT_EQ(refusal(file(keys, data)), message);
  // Scanned with the lines, the refusal comes before the batch's lines are made.
  EXPECT_EQ(refusal(file(keys, data), TextScanning::WithTheLines), message);
  EXPECT_EQ(refusal(file(keys.substr(0, 127 * 12), data)), "");
}
