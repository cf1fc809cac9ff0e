// Splitting entry lines and the check's rules, words and order.
#include "LineCheck.h"
#include "TableBytes.h"
#include "TableReader.h"

#include <gtest/gtest.h>

#include <random>

TEST(LineCheck, SplitsAtTheLastClosingBracket) {
  struct Case {
    std::string line, key, text;
  };
  const Case cases[] = {
      {"[KEY1] Hi", "KEY1", "Hi"},
      {"ABC] text", "BC", "text"},     // the first character is not examined
      {"[A]B] text", "A]B", "text"},   // a name may hold "]"
      {"[A] x]yz", "A] x", "z"},       // a "]" in the text moves the split
      {"[ABC]xy", "ABC", "y"},         // the character after "]" is not examined
      {"[ABC]x", "ABC", ""},
      {"[ABC]", "ABC", ""},
      {"[] text", "", "text"},
      {"] text", "", "text"},
      {"no bracket", "", "o bracket"}, // without "]" the text is the line from its second character
      {"x", "", ""},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(getkey(c.line), c.key) << c.line;
    EXPECT_EQ(gettext(c.line), c.text) << c.line;
  }
}

TEST(LineCheck, ReportsEveryBrokenRuleInLineAndRuleOrder) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char *what;
    Lines lines;
    Lines messages;
  };
  const std::string empty = "there is a empty line and i want you to delete it, line number: ";
  const std::string noName = "key name is not inside [ ] or empty key name, line number: ";
  const std::string longName = "key name length exceeds 8 chars, line number: ";
  const std::string noText = "no text, line number: ";
  const std::string longLast = "last key name length exceeds 6 chars, line number: ";
  const Case cases[] = {
      {"empty document", {}, {}},
      {"valid lines", {"[ABCDEFGH] x", "[A] x]yz", "ABC] text", "[ABCDEF] y"}, {}},
      {"empty line at index 3",
       {"[A] a", "[B] b", "[C] c", "", "[D] d"},
       {empty + "3", noName + "3", noText + "3"}},
      {"a line of one blank", {" ", "[A] a"}, {noName + "0", noText + "0"}},
      {"no text after the bracket", {"[ABC]", "[ABC] ", "[ABC]x", "[ABC]xy"}, {noText + "0", noText + "1", noText + "2"}},
      {"empty and long names", {"[] text", "[ABCDEFGHI] x", "[A] a"}, {noName + "0", longName + "1"}},
      {"only line with a 7-character name", {"[ABCDEFG] x"}, {longLast + "0"}},
      {"last line with a 9-character name",
       {"[A] a", "[ABCDEFGHI] x"},
       {longName + "1", longLast + "1"}},
      {"last line empty", {"[A] a", ""}, {empty + "1", noName + "1", noText + "1"}},
      {"indices have no leading zeros",
       {"[A] a", "[B] b", "[C] c", "[D] d", "[E] e", "[F] f", "[G] g", "[H] h", "[I] i", "[J] j", "[]"},
       {noName + "10", noText + "10"}},
  };
  for (const Case &c : cases) EXPECT_EQ(checkLines(c.lines), c.messages) << c.what;
}

// A table is checked from its entries without making their lines: the same messages as the
// check of the lines, on tables whose names and texts hold "]" anywhere, empty names and
// texts, long names, and shared texts in any order.
TEST(LineCheck, ATableIsCheckedAsItsLinesWouldBe) {
  std::mt19937 rng(4242);
  const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto chars = [&](int lo, int hi, std::string_view alphabet) {
    std::string s(static_cast<std::size_t>(between(lo, hi)), ' ');
    for (char &c : s) c = alphabet[static_cast<std::size_t>(between(0, static_cast<int>(alphabet.size()) - 1))];
    return s;
  };
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> texts(static_cast<std::size_t>(between(1, 6)));
    std::string data;
    std::vector<std::uint32_t> offsets;
    for (std::string &t : texts) {
      t = chars(0, 40, "x ]][");
      offsets.push_back(static_cast<std::uint32_t>(data.size()));
      data += tablebytes::text(t);
    }
    std::string keys;
    const int entries = between(0, 12);
    for (int i = 0; i < entries; ++i)
      keys += tablebytes::key(offsets[static_cast<std::size_t>(between(0, static_cast<int>(texts.size()) - 1))],
                              chars(0, 8, "AB] ["));
    const TableReader reader(tablebytes::file(keys, data), "t.jmq");
    ASSERT_EQ(checkTable(reader), checkLines(reader.lines())) << "round " << round;
  }
}
