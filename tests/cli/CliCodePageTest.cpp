// jmq's entry lines in every code page: --codepage in its spellings, the guess of auto, the
// round trip of every byte, and the characters a code page cannot hold.
#include "CliRun.h"
#include "CodePageGuess.h"
#include "TableBytes.h"
#include "codepage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <utility>
#include <vector>

using namespace tablebytes;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>; // name, text as stored

std::string tableOf(const Entries &entries) {
  std::string keys, data;
  for (const auto &[name, chars] : entries) {
    keys += key(static_cast<std::uint32_t>(data.size()), name);
    data += text(chars);
  }
  return file(keys, data);
}

// Entry lines in UTF-8 as a table in `id`: every line "[NAME] text".
std::string tableOfLines(codepage::Id id, const std::vector<std::string> &utf8Lines) {
  Entries entries;
  for (const std::string &line : utf8Lines) {
    const std::size_t close = line.find("] ");
    entries.emplace_back(line.substr(1, close - 1), *codepage::CodePage::of(id).fromUtf8(line.substr(close + 2)));
  }
  return tableOf(entries);
}

std::string joinedLines(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

// One character of each code page that no other code page puts at that byte.
struct Probe {
  const char *name;
  char byte;
  const char *character;
};
constexpr Probe kProbes[] = {
    {"windows-874", '\xA1', "\u0E01"},  {"windows-1250", '\x8A', "\u0160"}, {"windows-1251", '\xC0', "\u0410"},
    {"windows-1252", '\x80', "\u20AC"}, {"windows-1253", '\xC1', "\u0391"}, {"windows-1254", '\xD0', "\u011E"},
    {"windows-1255", '\xE0', "\u05D0"}, {"windows-1256", '\xC7', "\u0627"}, {"windows-1257", '\xC0', "\u0104"},
    {"windows-1258", '\xD0', "\u0110"},
};

// Every byte that an entry can hold and a dump can give back as one line: all but line breaks
// in names and texts, and "]" in texts, which would move the end of the name.
Entries everyByte(char probe) {
  Entries entries = {{"C", std::string(1, probe)}};
  std::string textBytes, nameBytes;
  for (int b = 1; b < 256; ++b) {
    if (b == '\n' || b == '\r') continue;
    nameBytes.push_back(static_cast<char>(b));
    if (b != ']') textBytes.push_back(static_cast<char>(b));
  }
  entries.emplace_back("T", textBytes);
  for (std::size_t at = 0; at < nameBytes.size(); at += 8) entries.emplace_back(nameBytes.substr(at, 8), "x");
  entries.emplace_back("END", "end");
  return entries;
}

} // namespace

TEST_F(Cli, EveryByteOfEveryCodePageComesBackThroughDumpAndBuild) {
  for (const Probe &probe : kProbes) {
    const std::string table = tableOf(everyByte(probe.byte));
    put("t.jmq", table);
    const Result dump = jmq({"dump", "--codepage", probe.name, path("t.jmq")});
    ASSERT_EQ(dump.code, 0) << probe.name << ": " << dump.err;
    EXPECT_EQ(dump.err, "") << probe.name;
    EXPECT_EQ(dump.out.substr(0, dump.out.find('\n')), std::string("[C] ") + probe.character) << probe.name;

    const Result build = jmq({"build", "--codepage", probe.name, "-o", path("back.jmq"), "-"}, dump.out);
    ASSERT_EQ(build.code, 0) << probe.name << ": " << build.err;
    EXPECT_EQ(build.out + build.err, "") << probe.name;
    EXPECT_TRUE(get("back.jmq") == table) << probe.name << ": the built table differs from the dumped one";
  }
}

TEST_F(Cli, CodePagesAreNamedInAnySpellingAndUnknownNamesAreRefused) {
  put("t.jmq", tableOf({{"A", "\xC0"}}));
  for (const char *spelling : {"windows-1251", "WINDOWS-1251", "Windows-1251", "cp1251", "CP1251", "1251"}) {
    const Result r = jmq({"dump", path("t.jmq"), "--codepage", spelling});
    EXPECT_EQ(r.code, 0) << spelling << ": " << r.err;
    EXPECT_EQ(r.out, "[A] \u0410\n") << spelling;
  }
  EXPECT_EQ(jmq({"dump", path("t.jmq")}).out, "[A] \u00C0\n") << "windows-1252 is the default";

  const std::string known = "the known ones are windows-874, windows-1250, windows-1251, windows-1252, windows-1253, "
                            "windows-1254, windows-1255, windows-1256, windows-1257, windows-1258 and auto\n";
  struct Case {
    QStringList args;
    std::string err; // how the message starts after "jmq: "
  };
  const Case cases[] = {
      {{"dump", "--codepage", "koi8-r", "t"}, "unknown code page 'koi8-r'; " + known},
      {{"build", "-o", "x", "--codepage", "windows1251", "-"}, "unknown code page 'windows1251'; " + known},
      {{"check", "--codepage", "cp-1251", "t"}, "unknown code page 'cp-1251'; " + known},
      {{"check", "--codepage", "", "t"}, "unknown code page ''; " + known},
      // Entry lines are UTF-8 whatever the table's code page: a Unicode name is told so.
      {{"build", "-o", "x", "--codepage", "utf-8", "-"},
       "unknown code page 'utf-8' (entry lines are always UTF-8; --codepage names the code page the table holds "
       "their characters in); " + known},
      {{"dump", "--codepage", "UTF8", "t"}, "unknown code page 'UTF8' (entry lines are always UTF-8"},
      {{"dump", "t", "--codepage"}, "option '--codepage' needs a code page name or auto\n"},
      // Raw lines are the stored bytes: a code page has nothing to convert.
      {{"dump", "--raw", "--codepage", "1251", "t"}, "dump: --raw and --codepage exclude each other"},
      {{"build", "--codepage", "auto", "-o", "x", "--raw", "-"}, "build: --raw and --codepage exclude each other"},
      {{"check", "--lines", "--raw", "--codepage", "1252", "-"}, "check: --raw and --codepage exclude each other"},
  };
  for (const Case &c : cases) {
    const Result r = jmq(c.args);
    EXPECT_EQ(r.code, 2) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err.rfind("jmq: " + c.err, 0), 0u) << r.err;
  }
}

// Every line with a character the code page lacks is named, with each such character as
// itself and as its number; nothing is written.
TEST_F(Cli, LinesWithACharacterTheCodePageCannotHoldAreRefused) {
  struct Case {
    QStringList args;
    std::string input;
    std::string err;
  };
  const auto refused = [](int lines, const char *page) {
    return "jmq: standard input: " + std::to_string(lines) + (lines == 1 ? " line holds" : " lines hold") +
           " characters that " + page + " lacks; --codepage chooses the table's code page\n";
  };
  const Case cases[] = {
      {{"build", "--codepage", "windows-1251", "-o", path("out.jmq"), "-"}, "[A] \u0416\n[B] caf\u00E9\n",
       "jmq: standard input: line 1: \"\u00E9\" (U+00E9) is not in windows-1251\n" + refused(1, "windows-1251")},
      {{"build", "-o", path("out.jmq"), "-"}, "[A] \U0001F600\n",
       "jmq: standard input: line 0: \"\U0001F600\" (U+1F600) is not in windows-1252\n" + refused(1, "windows-1252")},
      // A C1 control is named by its number alone: a terminal could act on it.
      {{"build", "-o", path("out.jmq"), "-"}, "[A] a\n\n[C] \u0085\n",
       "jmq: standard input: line 2: U+0085 is not in windows-1252\n" + refused(1, "windows-1252")},
      {{"check", "--lines", "--codepage", "1253", "-"}, "[A] \u0416\n",
       "jmq: standard input: line 0: \"\u0416\" (U+0416) is not in windows-1253\n" + refused(1, "windows-1253")},
      // Every line, each character once.
      {{"build", "--codepage", "1251", "-o", path("out.jmq"), "-"}, "[A] \u00E9t\u00E9 \u00E0\n[B] ok\n[C] \u0100\n",
       "jmq: standard input: line 0: \"\u00E9\" (U+00E9), \"\u00E0\" (U+00E0) are not in windows-1251\n"
       "jmq: standard input: line 2: \"\u0100\" (U+0100) is not in windows-1251\n" +
           refused(2, "windows-1251")},
  };
  for (const Case &c : cases) {
    put("out.jmq", "old");
    const Result r = jmq(c.args, c.input);
    EXPECT_EQ(r.code, 1) << c.input;
    EXPECT_EQ(r.out, "") << c.input;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(get("out.jmq"), "old") << c.input;
  }
}

// auto (in any letter case) reads the code page from the texts, says it on standard error and
// uses it; texts that tell nothing keep windows-1252. UTF-8 lines whose letters fit several code
// pages as different bytes say which they took and why.
TEST_F(Cli, AutoGuessesTheCodePageOfATableAndOfEntryLines) {
  struct Case {
    codepage::Id id;
    std::vector<std::string> lines;
    std::string said;      // after "jmq: NAME: "
    std::string linesSaid; // the same for entry lines, when it differs
  };
  const Case cases[] = {
      {codepage::Id::Windows1251,
       {"[A] Привет, путник! Добро пожаловать в нашу деревню.",
        "[B] Найди старый меч в пещере за рекой и принеси его кузнецу. Удачи тебе в дороге, и береги себя от волков."},
       "guessed code page windows-1251 (Cyrillic)\n", ""},
      {codepage::Id::Windows1252,
       {"[A] Bonjour, voyageur ! Bienvenue dans notre village.",
        "[B] Trouve la vieille épée dans la grotte derrière la rivière et rapporte-la au forgeron. Bonne chance, et "
        "méfie-toi des loups."},
       "guessed code page windows-1252 (Western)\n", ""},
      {codepage::Id::Windows1250,
       {"[A] Witaj, wędrowcze! Zapraszamy do naszej wioski.",
        "[B] Znajdź stary miecz w jaskini za rzeką i przynieś go kowalowi. Powodzenia w drodze i strzeż się wilków."},
       "guessed code page windows-1250 (Central European)\n",
       "guessed code page windows-1250 (Central European) from the letters; they would also fit windows-1257 "
       "(Baltic), as other bytes\n"},
      {codepage::Id::Windows1252, {"[A] Plain letters tell nothing.", "[B] x"},
       "the texts tell no code page; windows-1252 is used\n", ""},
      // Estonian š and ž are bytes of windows-1252 too, but other ones.
      {codepage::Id::Windows1252,
       {"[A] Kaupmees ostab ainult šokolaadi.", "[B] Žürii hindab sinu mängu.", "[C] Kas soovid tõesti väljuda?"},
       "not sure of the code page; windows-1252 (Western) is used, but the letters would also fit windows-1250 "
       "(Central European) (--codepage names the table's code page)\n",
       "not sure of the code page; windows-1252 (Western) is used, but the letters would also fit windows-1257 "
       "(Baltic) (--codepage names the table's code page)\n"},
  };
  for (const Case &c : cases) {
    const std::string table = tableOfLines(c.id, c.lines), lines = joinedLines(c.lines);
    put("t.jmq", table);
    const std::string name = path("t.jmq").toStdString();

    const Result dump = jmq({"dump", "--codepage", "auto", path("t.jmq")});
    EXPECT_EQ(dump.code, 0) << c.said;
    EXPECT_EQ(dump.out, lines);
    EXPECT_EQ(dump.err, "jmq: " + name + ": " + c.said);

    const Result check = jmq({"check", path("t.jmq"), "--codepage", "auto"});
    EXPECT_EQ(check.code, 0) << c.said;
    EXPECT_EQ(check.out, "") << c.said;
    EXPECT_EQ(check.err, "jmq: " + name + ": " + c.said);

    const std::string &linesSaid = c.linesSaid.empty() ? c.said : c.linesSaid;
    const Result build = jmq({"build", "--codepage", "AUTO", "-o", path("built.jmq"), "-"}, lines);
    EXPECT_EQ(build.code, 0) << c.said;
    EXPECT_EQ(build.err, "jmq: standard input: " + linesSaid);
    EXPECT_TRUE(get("built.jmq") == table) << "the table built from the lines differs: " << c.said;

    // A file's sample is read from places spread over it.
    put("lines.txt", lines);
    const Result fromFile = jmq({"build", "--codepage", "auto", "-o", path("file.jmq"), path("lines.txt")});
    EXPECT_EQ(fromFile.code, 0) << c.said;
    EXPECT_EQ(fromFile.err, "jmq: " + path("lines.txt").toStdString() + ": " + linesSaid);
    EXPECT_TRUE(get("file.jmq") == table) << "the table built from the file differs: " << c.said;
  }
}

// Romanian typed with the comma letters ș and ț is built with the cedilla letters of
// windows-1250, as its texts have them, and the build says so.
TEST_F(Cli, BuildWritesTheLookAlikesTheCodePageHoldsAndSaysSo) {
  const std::string lines = "[A] Salvează jocul înainte de ieșire\n[B] Ținta a fost atinsă; ieșire\n";
  for (const char *page : {"windows-1250", "auto"}) {
    const Result build = jmq({"build", "--codepage", page, "-o", path("ro.jmq"), "-"}, lines);
    EXPECT_EQ(build.code, 0) << build.err;
    EXPECT_NE(build.err.find("jmq: standard input: 3 characters written as the look-alike that windows-1250 holds: "
                             "\"ș\" (U+0219) as \"ş\" (U+015F), \"Ț\" (U+021A) as \"Ţ\" (U+0162)\n"),
              std::string::npos)
        << build.err;
    EXPECT_EQ(jmq({"dump", "--codepage", "1250", path("ro.jmq")}).out,
              "[A] Salvează jocul înainte de ieşire\n[B] Ţinta a fost atinsă; ieşire\n");
  }
  const Result other = jmq({"build", "--codepage", "1252", "-o", path("ro.jmq"), "-"}, lines);
  EXPECT_EQ(other.code, 1) << "windows-1252 has no look-alike of ș";
}

// Every refused line is named up to a hundred, then counted; nothing is written.
TEST_F(Cli, AHundredRefusedLinesAreNamedAndTheRestCounted) {
  std::string lines;
  for (int i = 0; i < 130; ++i) lines += "[K" + std::to_string(i) + "] " + (i % 2 ? "plain" : "Привет") + "\n";
  put("out.jmq", "old");
  const Result build = jmq({"build", "-o", path("out.jmq"), "-"}, lines);
  EXPECT_EQ(build.code, 1);
  EXPECT_EQ(get("out.jmq"), "old");
  EXPECT_EQ(std::count(build.err.begin(), build.err.end(), '\n'), 66) << build.err;
  EXPECT_NE(build.err.find("jmq: standard input: line 0: \"П\" (U+041F), \"р\" (U+0440)"), std::string::npos);
  EXPECT_NE(build.err.find("jmq: standard input: line 128: "), std::string::npos);
  EXPECT_TRUE(build.err.ends_with("jmq: standard input: 65 lines hold characters that windows-1252 lacks; --codepage "
                                  "chooses the table's code page\n"))
      << build.err;

  lines.clear();
  for (int i = 0; i < 250; ++i) lines += "[K" + std::to_string(i) + "] Привет\n";
  const Result many = jmq({"build", "-o", path("out.jmq"), "-"}, lines);
  EXPECT_EQ(many.code, 1);
  EXPECT_EQ(std::count(many.err.begin(), many.err.end(), '\n'), 101) << many.err;
  EXPECT_NE(many.err.find("line 99: "), std::string::npos);
  EXPECT_EQ(many.err.find("line 100: "), std::string::npos);
  EXPECT_TRUE(many.err.ends_with("250 lines hold characters that windows-1252 lacks (the first 100 are named "
                                 "above); --codepage chooses the table's code page\n"))
      << many.err;
}

// The guess of UTF-8 lines reads a sample of limited size, which may end inside a character.
TEST_F(Cli, AutoTakesASampleThatEndsInsideACharacter) {
  const std::string sentence = "Привет, путник! Добро пожаловать в нашу деревню.";
  std::string line = "[K] " + sentence;
  while ((line[codepage::kGuessSampleBytes % (line.size() + 1)] & 0xC0) != 0x80) line.insert(4, "x");
  std::string lines;
  while (lines.size() < 2 * codepage::kGuessSampleBytes) lines += line + "\n";
  const Result build = jmq({"build", "--codepage", "auto", "-o", path("t.jmq"), "-"}, lines);
  EXPECT_EQ(build.code, 0) << build.err;
  EXPECT_EQ(build.err, "jmq: standard input: guessed code page windows-1251 (Cyrillic)\n");
}
