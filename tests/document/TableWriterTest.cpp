// Saving: the file layout and forced names.
#include "AtomicWrite.h"
#include "Files.h"
#include "LineCheck.h"
#include "TableBuilder.h"
#include "TableBytes.h"
#include "TableFile.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

using namespace tablebytes;

namespace {

std::string build(std::vector<std::string> lines) { return buildTable(lines); }

} // namespace

TEST(TableWriter, LaysOutHeadersRecordsAndTextsWithoutGaps) {
  EXPECT_EQ(build({}), header("TKEY", 0) + header("TDAT", 0));
  EXPECT_EQ(build({"[KEY1] Hi"}), std::string("TKEY\x0C\0\0\0\0\0\0\0KEY1\0\0\0\0TDAT\x06\0\0\0H\0i\0\0\0", 34));
  const std::string two = build({"[A] ab", "[B] c"});
  EXPECT_EQ(two, file(key(0, "A") + key(6, "B"), text("ab") + text("c")));
  EXPECT_EQ(two.size(), 50u);
  EXPECT_EQ(build({"[A] \xE9"}), file(key(0, "A"), units({0xE9, 0})));
}

TEST(TableWriter, NameFieldsHoldEightCharactersWholeAndShorterOnesWithAZeroByte) {
  const std::string image = build({"[ABCDEFGH] x", "[ABCDEFG] y", "[AB] z"});
  EXPECT_EQ(image.substr(12, 8), "ABCDEFGH");
  EXPECT_EQ(image.substr(24, 8), std::string("ABCDEFG\0", 8));
  EXPECT_EQ(image.substr(36, 8), std::string("AB\0\0\0\0\0\0", 8));
}

TEST(TableWriter, UsesTheSameSplitAsTheCheck) {
  // The name ends at the last "]", and the character after it is not examined.
  EXPECT_EQ(build({"[A]B] t", "ABC]_u", "[A] x]yz"}),
            file(key(0, "A]B") + key(4, "BC") + key(8, "A] x"), text("t") + text("u") + text("z")));
}

TEST(TableWriter, OffsetsStayTrueWhenATextHoldsAZeroCharacter) {
  // The text is stored up to its zero character; the next entry must still point at its own text.
  const std::string image = build({std::string("[A] ab\0cd", 9), "[B] e"});
  EXPECT_EQ(image, file(key(0, "A") + key(6, "B"), text("ab") + text("e")));
  EXPECT_EQ(TableReader(image, "t").lines(), (std::vector<std::string>{"[A] ab", "[B] e"}));
}

TEST(TableWriter, EntriesAreStoredAsGivenAndReadBackByName) {
  // A text may hold "]" and a name may be empty: no line split stands between them and the file.
  const std::vector<TableEntry> entries = {{"A", "x]y"}, {"", "t"}, {"ABCDEFGH", ""}};
  const std::string image = buildTable(entries);
  EXPECT_EQ(image, file(key(0, "A") + key(8, "") + key(12, "ABCDEFGH"), text("x]y") + text("t") + text("")));
  const TableReader reader(image, "t");
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(reader.name(i), entries[i].name) << i;
  const std::vector<TableEntry> tooLong = {{"A", "a"}, {"ABCDEFGHI", "b"}};
  EXPECT_THROW(buildTable(tooLong), TableError);
}

// The builder checks the lines as it builds: it gives the check's messages, in the check's
// order, and builds only a table whose lines all pass.
TEST(TableWriter, ChecksAndBuildsInOnePass) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"[A] ab", "[B] c"},
      {"[A] ab", "", "[NINECHARS] x", "[C] "},
      {"", "[A] ab"},
      {"[A] ab", "[SEVENCH] last"},
      {"[NINECHARS] x", "[SEVENCH] last"},
  };
  for (const std::vector<std::string> &lines : cases) {
    TableBuilder builder;
    for (const std::string &line : lines) builder.addLine(line);
    const std::vector<std::string> messages = builder.finish();
    EXPECT_EQ(messages, checkLines(lines)) << lines.size() << " lines";
    if (messages.empty()) {
      EXPECT_EQ(builder.image(), build(lines));
    }
  }
}

// Enough entries that the key section and the text data outgrow their first buffers several
// times, and that the text data is longer than the slices a file is written in: every entry
// reads back as it went in, from a file of exactly the table's size.
TEST(TableWriter, ALargeTableReadsBackWholeFromItsFile) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300000; ++i) lines.push_back("[K" + std::to_string(i % 100000) + "] " + std::string(i % 41 + 1, 'a' + i % 26));
  TableBuilder builder;
  for (const std::string &line : lines) builder.addLine(line);
  ASSERT_EQ(builder.finish(), std::vector<std::string>{});
  ASSERT_GT(builder.parts()[1].size(), std::size_t{8} << 20);
  testfiles::TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  writeFileAtomically(path, builder.parts(), SpecialTarget::Refuse);
  EXPECT_EQ(std::filesystem::file_size(path), builder.size());
  const TableFile table(InputFile::open(path, InputKinds::RegularFilesOnly), Reading::Copy);
  EXPECT_TRUE(table.reader().lines() == lines);
}

TEST(TableWriter, RefusesDocumentsBeyondTheFormatsThirtyTwoBitLimits) {
  const std::uint64_t maxEntries = 0xFFFFFFFFu / 12, maxData = 0xFFFFFFFFu;
  EXPECT_NO_THROW(checkTableLimits(maxEntries, maxData));
  EXPECT_THROW(checkTableLimits(maxEntries + 1, 0), TableError);
  EXPECT_THROW(checkTableLimits(0, maxData + 1), TableError);
  try {
    checkTableLimits(0, maxData + 1);
  } catch (const TableError &e) {
    EXPECT_STREQ(e.what(), "The texts of the document take 4294967296 bytes; a table's text data can hold at most "
                           "4294967295 bytes");
  }
}

TEST(TableWriter, ForcesTheJmqExtensionOnTheLastPartOfThePath) {
  const std::pair<const char *, const char *> cases[] = {
      {"notes.txt", "notes.jmq"},
      {"notes", "notes.jmq"},
      {"texts.old/notes", "texts.old/notes.jmq"},
      {"/a/b.c/d.tar.gz", "/a/b.c/d.tar.jmq"},
      {"table.jmq", "table.jmq"},
      {"table.", "table.jmq"},
      {"dir/.hidden", "dir/.jmq"},
      {"back\\slash.x", "back\\slash.jmq"},
      {"dir.d/", "dir.d/.jmq"},
  };
  for (const auto &[name, forced] : cases) EXPECT_EQ(forcedJmqName(name), forced) << name;
}
