// The jmq tool as a user runs it: exit codes, standard output and standard error.
#include "CliRun.h"
#include "SmallTmpfs.h"
#include "TableBytes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tablebytes;

namespace {

// Two entries: [A] ab and [B] é (code 233), as the writer lays them out.
const std::string kTable = file(key(0, "A") + key(6, "B"), text("ab") + text("\xE9"));

} // namespace

TEST_F(Cli, HelpVersionAndUsageErrors) {
  const Result version = jmq({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "jmq 1.0.0\n");
  // jmq's help and each command's name the code pages that --codepage takes.
  const QStringList helps[] = {{"--help"}, {"help"}, {"dump", "--help"}, {"build", "-h"}, {"check", "x", "--help"}};
  // The last set asks for help after an operand, and help must win over reading the file x.
  for (const QStringList &args : helps) {
    const Result help = jmq(args);
    EXPECT_EQ(help.code, 0) << args.join(' ').toStdString();
    EXPECT_EQ(help.err, "") << args.join(' ').toStdString();
    // The space after each name makes it match as a whole word, not as the start of a longer one.
    for (const char *named : {"windows-874 ", "windows-1250 ", "windows-1251 ", "windows-1252 ", "windows-1253 ",
                              "windows-1254 ", "windows-1255 ", "windows-1256 ", "windows-1257 ", "windows-1258 ",
                              "auto ", "--codepage NAME"})
      EXPECT_NE(help.out.find(named), std::string::npos) << args.join(' ').toStdString() << ": " << named;
  }
  EXPECT_NE(jmq({"--help"}).out.find("jmq dump [--codepage NAME | --raw] FILE"), std::string::npos);
  // Each command answers both spellings with its own usage, wherever they stand among its arguments.
  for (const char *command : {"dump", "build", "check", "export", "import"}) {
    for (const char *asked : {"-h", "--help"}) {
      // The second form puts the request behind an option and an operand, so help has to be found
      // before the other arguments are acted on.
      for (const QStringList &args : {QStringList{command, asked}, QStringList{command, "--raw", "x", asked}}) {
        const Result help = jmq(args);
        EXPECT_EQ(help.code, 0) << args.join(' ').toStdString();
        EXPECT_EQ(help.err, "") << args.join(' ').toStdString();
        EXPECT_EQ(help.out.rfind(std::string("Usage: jmq ") + command + " ", 0), 0u) << args.join(' ').toStdString();
        EXPECT_NE(help.out.find("-h, --help"), std::string::npos) << args.join(' ').toStdString();
      }
    }
  }

  // In order: no command, an unknown command, an unknown option, no file, an option that belongs
  // to check, two files, a build without -o, -o without its value, and a check given -o.
  const QStringList usageErrors[] = {
      {}, {"frobnicate"}, {"--frobnicate"}, {"dump"}, {"dump", "--lines", "x"}, {"dump", "a", "b"},
      {"build", "in.txt"}, {"build", "in.txt", "-o"}, {"check", "-o", "x", "y"},
  };
  for (const QStringList &args : usageErrors) {
    const Result r = jmq(args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    // Standard output stays empty, so a script that reads it never takes an error message for
    // data.
    EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
    EXPECT_EQ(r.err.rfind("jmq: ", 0), 0u) << args.join(' ').toStdString();
  }
}

TEST_F(Cli, DumpPrintsEntryLinesAsUtf8OrAsStoredBytes) {
  put("t.jmq", kTable);
  const Result utf8 = jmq({"dump", path("t.jmq")});
  EXPECT_EQ(utf8.code, 0);
  // The stored byte 0xE9 becomes the two UTF-8 bytes of U+00E9; the raw dump below gives the one
  // byte back.
  EXPECT_EQ(utf8.out, "[A] ab\n[B] \u00E9\n");
  EXPECT_EQ(utf8.err, "");
  const Result raw = jmq({"dump", path("t.jmq"), "--raw"});
  EXPECT_EQ(raw.code, 0);
  EXPECT_EQ(raw.out, "[A] ab\n[B] \xE9\n");
  const Result fromStdin = jmq({"dump", "-"}, kTable);
  EXPECT_EQ(fromStdin.out, utf8.out);
  // A "--" ends the options, and what follows it is taken as a file.
  EXPECT_EQ(jmq({"dump", "--", path("t.jmq")}).out, utf8.out);
}

TEST_F(Cli, DumpWarnsAboutEntriesThatWouldChangeButSucceeds) {
  // [A] a]b, [B] with the unit 0x0141, and [C] cut at the unit 0x0A00 with "y" after it.
  put("t.jmq", file(key(0, "A") + key(8, "B") + key(12, "C"), text("a]b") + units({0x0141, 0}) +
                                                                    units({'x', 0x0A00, 'y', 0})));
  const Result r = jmq({"dump", path("t.jmq")});
  EXPECT_EQ(r.code, 0);
  // The first text is 8 bytes long and the second 4, hence the offsets 8 and 12. The low byte of
  // 0x0141 is 0x41, printed as A. The low byte of 0x0A00 is zero and ends the text, so the y after
  // it is lost.
  EXPECT_EQ(r.out, "[A] a]b\n[B] A\n[C] x\n");
  const std::string name = path("t.jmq").toStdString();
  // Entries are counted from 0, and each warning names the file, so the three can be told apart.
  // They go to standard error and leave the dump itself usable.
  EXPECT_NE(r.err.find("jmq: " + name + ": warning: entry 0: its text holds \"]\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("jmq: " + name + ": warning: entry 1: its text holds units above 255"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("jmq: " + name + ": warning: entry 2: its text is cut at the unit 0x0A00"), std::string::npos)
      << r.err;
}

TEST_F(Cli, DumpRefusesMissingDamagedAndMultiLineTablesWithNothingOnStdout) {
  // One byte less leaves 49 of 50: two headers of 8, two keys of 12, and texts of 6 and 4 bytes.
  // That gives the 10 bytes from offset 40 in the message expected below.
  put("short.jmq", kTable.substr(0, kTable.size() - 1));
  put("lf.jmq", file(key(0, "A"), text("x\ny")));
  put("empty.jmq", "");
  // The link's target is its own name, read relative to its folder, so opening it can never reach
  // a file.
  ASSERT_TRUE(QFile::link("loop", path("loop")));
  struct Case {
    QString file;
    std::string message;
  };
  // An empty name gives the folder without a slash at its end, as the directory case below needs
  // it, so the slash is added here for the others.
  const std::string dir = path("").toStdString() + "/";
  const Case cases[] = {
      {path("none.jmq"), "jmq: " + dir + "none.jmq: no such file\n"},
      {path("empty.jmq"),
       "jmq: " + dir + "empty.jmq: the file is shorter than a section header: it has 0 bytes, a header has 8 bytes\n"},
      {path(""), "jmq: " + path("").toStdString() + ": is a directory\n"},
      {path("loop"), "jmq: " + dir + "loop: too many levels of symbolic links\n"},
      {path("short.jmq"),
       "jmq: " + dir + "short.jmq: the text data section runs past the end of the file: its header states 10 bytes "
                       "from offset 40, the file has 49 bytes\n"},
      {path("lf.jmq"),
       "jmq: " + dir + "lf.jmq: entry 0: its name or text holds a line break, so it cannot be written as one line\n"},
  };
  for (const Case &c : cases) {
    const Result r = jmq({"dump", c.file});
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, c.message);
  }
}

TEST_F(Cli, BuildWritesExactlyTheNamedFileFromUtf8OrRawLines) {
  // One line ends with CR LF and the other with LF. Both endings are dropped, or the table would
  // hold a carriage return and differ from kTable.
  EXPECT_EQ(jmq({"build", "-o", path("out.txt"), "-"}, "[A] ab\r\n[B] \u00E9\n").code, 0);
  EXPECT_EQ(get("out.txt"), kTable);
  // The last line has no line break and must still become an entry.
  put("in.txt", "[A] ab\n[B] \xE9");
  const Result raw = jmq({"build", "--raw", path("in.txt"), "--output", path("raw")});
  EXPECT_EQ(raw.code, 0);
  EXPECT_EQ(raw.out + raw.err, "");
  EXPECT_EQ(get("raw"), kTable);
  EXPECT_EQ(jmq({"build", "-o", path("empty"), "-"}, "").code, 0);
  // No input at all gives a table with two empty sections, each a tag and a size of zero. The
  // length is given because a C string would end at the first zero byte.
  EXPECT_EQ(get("empty"), std::string("TKEY\0\0\0\0TDAT\0\0\0\0", 16));
  // A device is written where it stands, not replaced: the table goes down the pipe.
  const Result piped = jmq({"build", "-o", "/dev/stdout", "-"}, "[A] ab\n[B] \u00E9\n");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, kTable);
}

TEST_F(Cli, BuildThatFailsWritesNothing) {
  // A known content stands in the target, so a build that empties or replaces it before failing is
  // noticed.
  put("out.jmq", "old");
  struct Case {
    std::string input;
    int code;
    std::string err;
  };
  // Code 1 means that the lines were read but break a rule or hold a character the code page
  // lacks; code 2 means that they could not be taken as lines at all. Lines and bytes count from
  // 0: in "[B] \xE9" the bad byte follows four others and is byte 4. In "\r\r\n" the second
  // carriage return belongs to the line end, and the first is left in the text and refused.
  const Case cases[] = {
      {"[A] a\n\n", 1,
       "there is a empty line and i want you to delete it, line number: 1\n"
       "key name is not inside [ ] or empty key name, line number: 1\n"
       "no text, line number: 1\n"},
      {"[A] a\n[ABCDEFG] x\n", 1, "last key name length exceeds 6 chars, line number: 1\n"},
      {"[A] a\n[B] \u0100\n", 1,
       "jmq: standard input: line 1: \"\u0100\" (U+0100) is not in windows-1252\n"
       "jmq: standard input: 1 line holds characters that windows-1252 lacks; --codepage chooses the table's code page\n"},
      {"[A] a\n[B] \xE9\n", 2, "jmq: standard input: line 1: byte 4 is not UTF-8\n"},
      {std::string("[A] a\0b\n", 8), 2,
       "jmq: standard input: line 0: holds a zero character, which a table cannot store\n"},
      // A dump could not give these lines back: dump, build and dump again must agree.
      {"[A] a\n[B] x\ry\n", 2,
       "jmq: standard input: line 1: holds a carriage return, which a dump of the table could not give back\n"},
      {"[A] a\r\r\n", 2,
       "jmq: standard input: line 0: holds a carriage return, which a dump of the table could not give back\n"},
      // A byte-order mark is skipped only where UTF-8 text starts.
      {"[A] a\n\xEF\xBB\xBF[B] b\n", 1,
       "jmq: standard input: line 1: \"\uFEFF\" (U+FEFF) is not in windows-1252\n"
       "jmq: standard input: 1 line holds characters that windows-1252 lacks; --codepage chooses the table's code page\n"},
  };
  for (const Case &c : cases) {
    const Result r = jmq({"build", "-o", path("out.jmq"), "-"}, c.input);
    EXPECT_EQ(r.code, c.code) << c.input;
    EXPECT_EQ(r.out, "") << c.input;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(get("out.jmq"), "old") << c.input;
  }
  // The folder of the target does not exist. The lines are valid, so the failure can only come
  // from creating the file.
  const Result unwritable = jmq({"build", "-o", path("none/out.jmq"), "-"}, "[A] a\n");
  EXPECT_EQ(unwritable.code, 2);
  const std::string target = path("none/out.jmq").toStdString();
  EXPECT_EQ(unwritable.err, "jmq: " + target + ": cannot create the file: No such file or directory\n");
}

// Plain ASCII lines are looked at eight bytes at a time: a carriage return is refused in every
// place of a word, not only in the bytes after the last whole word.
TEST_F(Cli, BuildRefusesACarriageReturnInEveryPlaceOfALine) {
  put("out.jmq", "old");
  const std::string text = "abcdefghijklmnop";
  // Not the last place: a carriage return there ends the line as Windows text does.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    std::string line = "[B] " + text;
    // The line has 20 bytes, and the carriage return goes through bytes 4 to 18, which is more
    // than one full word of eight.
    line[4 + at] = '\r';
    SCOPED_TRACE("at byte " + std::to_string(4 + at));
    // A valid line comes first, so the build must refuse the whole input and not keep the part
    // before the bad line.
    const Result r = jmq({"build", "-o", path("out.jmq"), "-"}, "[A] a\n" + line + "\n");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(get("out.jmq"), "old");
  }
}

TEST_F(Cli, BuildOntoAFullDiskFailsWithTheReasonAndKeepsTheOldTable) {
  SmallTmpfs disk(64 * 1024);
  // Where the small file system cannot be mounted, the test is skipped with the reason and does
  // not fail.
  if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
  const std::string target = disk.path("t.jmq");
  {
    // The inner block closes the file at its end, so the old table is fully written before the
    // disk is filled.
    QFile old(QString::fromStdString(target));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kTable.data(), static_cast<qint64>(kTable.size()));
  }
  ASSERT_TRUE(disk.fillLeaving(4096));
  std::string lines;
  // Each entry takes a 12-byte key and 22 units of text, 56 bytes in all. The 400 entries with
  // both headers make 22,416 bytes, far more than the 4,096 left.
  for (int i = 0; i < 400; ++i) lines += "[K" + std::to_string(i) + "] a text of some length\n";
  const Result r = jmq({"build", "-o", QString::fromStdString(target), "-"}, lines);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "jmq: " + target + ": cannot create the file: No space left on device\n");
  QFile kept(QString::fromStdString(target));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll().toStdString(), kTable);
  // Hidden files are listed too, so a partly written temporary file left behind would show up
  // whatever its name.
  EXPECT_EQ(QDir(QString::fromStdString(disk.path(""))).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"filler", "t.jmq"}));
}

TEST_F(Cli, CheckPrintsTheMessagesOnStdoutAndExitsOneWhenARuleFails) {
  put("t.jmq", kTable);
  const Result table = jmq({"check", path("t.jmq")});
  EXPECT_EQ(table.code, 0);
  EXPECT_EQ(table.out + table.err, "");

  const Result lines = jmq({"check", "--lines", "-"}, "[A] a\n[] b\n[ABCDEFGHI] c\n");
  EXPECT_EQ(lines.code, 1);
  EXPECT_EQ(lines.out,
            "key name is not inside [ ] or empty key name, line number: 1\n"
            "key name length exceeds 8 chars, line number: 2\n"
            "last key name length exceeds 6 chars, line number: 2\n");
  // Broken rules are the result that check was asked for, so they go to standard output and not to
  // standard error.
  EXPECT_EQ(lines.err, "");

  // A table whose entries fail the rules: an empty name and an empty text.
  put("bad.jmq", file(key(0, ""), text("")));
  const Result bad = jmq({"check", path("bad.jmq")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "key name is not inside [ ] or empty key name, line number: 0\nno text, line number: 0\n");

  // A file that cannot be read gives 2, which keeps it apart from a table that was read and breaks
  // a rule.
  EXPECT_EQ(jmq({"check", path("none.jmq")}).code, 2);
}

TEST_F(Cli, OutputThatCannotBeWrittenIsAnError) {
  put("t.jmq", kTable);
  // Each command has something to print: for check it is the message about "[A]", which has no
  // text.
  const QStringList commands[] = {{"dump", path("t.jmq")}, {"--version"}, {"check", "--lines", "-"}};
  for (const QStringList &args : commands) {
    // Each write to /dev/full fails with "No space left on device", so the error appears even for
    // output as short as a version line.
    const Result r = jmq(args, "[A]\n", "/dev/full");
    // The check would give 1 for its broken rule, but the failed write takes precedence.
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.err, "jmq: standard output: write error: No space left on device\n") << args.join(' ').toStdString();
  }
}

TEST_F(Cli, BuildSkipsAByteOrderMarkAtTheStartOfUtf8Lines) {
  // If the mark were kept, the first line would not begin with "[" and the table would differ from
  // kTable.
  EXPECT_EQ(jmq({"build", "-o", path("t.jmq"), "-"}, "\xEF\xBB\xBF[A] ab\r\n[B] \u00E9\n").code, 0);
  EXPECT_EQ(get("t.jmq"), kTable);
  const Result lines = jmq({"check", "--lines", "-"}, "\xEF\xBB\xBF[A] ab\n");
  EXPECT_EQ(lines.code, 0) << lines.err;
  // A guess looks at the letters after the mark, in a file as on a pipe.
  put("lines.txt", "\xEF\xBB\xBF[A] ab\r\n[B] \u00E9\n");
  const Result guessed = jmq({"build", "--codepage", "auto", "-o", path("t.jmq"), path("lines.txt")});
  // The guessed code page is told on standard error, while the build itself goes on and gives the
  // same table as without the option.
  EXPECT_EQ(guessed.err, "jmq: " + path("lines.txt").toStdString() + ": guessed code page windows-1252 (Western)\n");
  EXPECT_EQ(get("t.jmq"), kTable);
}

// Lines are read a block at a time: lines across the blocks' borders, a line far longer than a
// block, both kinds of line end and no line break at the end come out as if read whole, from a
// file and from a pipe alike, for build and for check --lines.
TEST_F(Cli, BuildAndCheckTakeLinesAcrossTheBlocksOfTheInput) {
  std::string lines, expected;
  for (int i = 0; i < 150000; ++i) {
    // The number modulo 1000 keeps names to four characters, within the limits that check applies.
    // Names repeat, while the running number makes each text different, so a lost or swapped line
    // shows.
    const std::string line = "[K" + std::to_string(i % 1000) + "] text " + std::to_string(i);
    // Every seventh line ends with CR LF, while the expected dump has LF throughout.
    lines += line + (i % 7 == 0 ? "\r\n" : "\n");
    expected += line + "\n";
  }
  // The text of this line is 3 MiB of one letter.
  const std::string longLine = "[LONG] " + std::string(std::size_t{3} << 20, 'x');
  lines += longLine + "\n[LAST] end";
  expected += longLine + "\n[LAST] end\n";
  put("lines.txt", lines);
  for (const QString &input : {path("lines.txt"), QStringLiteral("-")}) {
    // The lines are sent to standard input only when "-" is the operand; with the file, standard
    // input is empty.
    const std::string stdinBytes = input == "-" ? lines : std::string();
    const Result build = jmq({"build", "-o", path("t.jmq"), input}, stdinBytes);
    ASSERT_EQ(build.code, 0) << build.err;
    // The strings are compared inside EXPECT_TRUE so that a failure does not print megabytes of
    // lines, as EXPECT_EQ would.
    EXPECT_TRUE(jmq({"dump", path("t.jmq")}).out == expected) << input.toStdString();
    const Result check = jmq({"check", "--lines", input}, stdinBytes);
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out + check.err, "");
  }
}

TEST_F(Cli, DumpAndBuildRoundTrip) {
  // The euro sign and the one-half sign both exist in windows-1252, so the default code page can
  // store them. A "]" inside a name must also survive both directions.
  const std::string lines = "[KEY1] Hi\n[\u20AC] price \u00BD\n[A]B] name with bracket\n[END] done\n";
  ASSERT_EQ(jmq({"build", "-o", path("t.jmq"), "-"}, lines).code, 0);
  EXPECT_EQ(jmq({"dump", path("t.jmq")}).out, lines);
}
