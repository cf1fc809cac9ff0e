// jmq diff and jmq merge as a user and as git run them: what is reported, what is written, the
// exit codes, and a real repository whose branches merge through jmq.
#include "CliRun.h"
#include "TableBytes.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tablebytes;

namespace {

// A table of entry lines "[NAME] TEXT", bytes as stored; the name ends at the first "] ", so that
// a text may hold "]".
std::string tableOf(const std::vector<std::string> &lines) {
  std::string keys, data;
  for (const std::string &line : lines) {
    const std::size_t close = line.find("] ");
    // Each name is stored with the byte offset of its text, taken before that text is appended.
    // For "[A] one", "[B] two" the offsets are 0 and 8, since "one" and its ending zero take four
    // two-byte units. Adding the text first would point each name at the following text.
    keys += key(static_cast<std::uint32_t>(data.size()), line.substr(1, close - 1));
    // The "] " must be present in each line, as nothing here handles its absence. In "[B] <<<<<<<
    // ours] ours" the first one follows B, so the text is "<<<<<<< ours] ours" with its own
    // bracket kept.
    data += text(line.substr(close + 2));
  }
  return file(keys, data);
}

// Gives the output that a dump of the same entries must have, with a line feed after each line,
// the last one included.
std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

class DiffMerge : public Cli {
protected:
  // Returns the path ready to be passed as an argument. The same name may be used again: the file
  // is then overwritten, which the loops over cases rely on.
  QString table(const char *name, const std::vector<std::string> &lines) {
    put(name, tableOf(lines));
    return path(name);
  }
  // Reads the table back as stored bytes, so no code page takes part in the comparison. The exit
  // code is dropped; a dump that fails shows up as output that differs from the expected lines.
  std::string dumped(const char *name) { return jmq({"dump", "--raw", path(name)}).out; }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(DiffMerge, HelpShowsDiffAndMerge) {
  const Result help = jmq({"--help"});
  // The line feeds on both sides pin the whole usage line: extra words at its end would fail the
  // test as well.
  EXPECT_NE(help.out.find("\n  jmq diff [--codepage NAME | --raw] OLD NEW\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  jmq merge [--codepage NAME | --raw] [-o OUT] BASE OURS THEIRS\n"), std::string::npos)
      << help.out;
  for (const char *command : {"diff", "merge"}) {
    const Result r = jmq({command, "--help"});
    EXPECT_EQ(r.code, 0) << command;
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the usage of that very command.
    EXPECT_EQ(r.out.rfind(std::string("Usage: jmq ") + command + " ", 0), 0u) << r.out;
  }
}

TEST_F(DiffMerge, DiffSaysWhatChangedByNameAndExitsAsDiffDoes) {
  struct Case {
    const char *what;
    Lines oldLines, newLines;
    std::string report; // after the two header lines
  };
  // In the third case A goes from first to last. Moving A alone gives the new order, while keeping
  // A in place would take three moves. Its text changes too, so it is reported twice, and the
  // moved line already shows the new text. In the fourth case the first A pairs with the first and
  // the second with the second, so only y to z is a change.
  const Case cases[] = {
      {"equal", {"[A] one", "[B] two"}, {"[A] one", "[B] two"}, ""},
      {"added, removed and changed in place",
       {"[A] one", "[B] two", "[C] three"},
       {"[A] uno", "[C] three", "[D] four"},
       "changed [A] one\n     to [A] uno\nremoved [B] two\nadded   [D] four\n"},
      {"the fewest moves that give the new order",
       {"[A] 1", "[B] 2", "[C] 3", "[D] 4"},
       {"[B] 2", "[C] 3", "[D] 4", "[A] one"},
       "moved   [A] one\nchanged [A] 1\n     to [A] one\n"},
      {"a repeated name pairs up by occurrence", {"[A] x", "[A] y"}, {"[A] x", "[A] z"},
       "changed [A] y\n     to [A] z\n"},
      {"a text holding ] is compared as stored", {"[A] a]b"}, {"[A] a]c"}, "changed [A] a]b\n     to [A] a]c\n"},
  };
  for (const Case &c : cases) {
    const QString oldTable = table("old.jmq", c.oldLines), newTable = table("new.jmq", c.newLines);
    const Result r = jmq({"diff", oldTable, newTable});
    // The header repeats the paths just as they were given on the command line.
    const std::string header = "--- " + oldTable.toStdString() + "\n+++ " + newTable.toStdString() + "\n";
    // Equal tables must print nothing at all, not even the two header lines.
    EXPECT_EQ(r.out, c.report.empty() ? "" : header + c.report) << c.what;
    // As with diff, 0 means equal and 1 means different; 2 is kept for trouble, as the refusals
    // below check.
    EXPECT_EQ(r.code, c.report.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

TEST_F(DiffMerge, DiffShowsTextsInTheChosenCodePage) {
  // The two stored bytes stand for different letters in each code page: 0xE9 is U+00E9 in
  // windows-1252 and U+0439 in windows-1251, and 0xC8 is U+00C8 and U+0418. Without an option the
  // first reading is expected.
  const QString oldTable = table("old.jmq", {"[A] caf\xE9"}), newTable = table("new.jmq", {"[A] caf\xC8"});
  EXPECT_NE(jmq({"diff", oldTable, newTable}).out.find("changed [A] caf\u00E9\n     to [A] caf\u00C8\n"),
            std::string::npos);
  EXPECT_NE(jmq({"diff", "--codepage", "1251", oldTable, newTable}).out.find("[A] caf\u0439\n     to [A] caf\u0418"),
            std::string::npos);
  // With --raw the single stored bytes come out unconverted, so this output is not valid UTF-8.
  EXPECT_NE(jmq({"diff", "--raw", oldTable, newTable}).out.find("[A] caf\xE9\n     to [A] caf\xC8"),
            std::string::npos);
}

TEST_F(DiffMerge, DiffRefusesWhatItCannotShowWithExitCode2) {
  const QString good = table("good.jmq", {"[A] one"});
  // Twenty bytes are the 8-byte header of the names and one 12-byte key, so the cut falls just
  // where the header of the text section should begin.
  put("short.jmq", tableOf({"[A] one"}).substr(0, 20));
  // A text with a line feed makes a well-formed table, but its entry cannot be shown as one line
  // of a report.
  const QString broken = table("break.jmq", {"[A] two\nlines"});
  // The first three fail on a file: missing, cut short, or holding a line break. The other three
  // fail on the arguments: one table, three tables, and an option that diff does not take.
  const QStringList refusals[] = {
      {"diff", good, path("missing.jmq")}, {"diff", path("short.jmq"), good}, {"diff", good, broken},
      {"diff", good}, {"diff", good, good, good}, {"diff", "-o", path("x"), good, good},
  };
  for (const QStringList &args : refusals) {
    const Result r = jmq(args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    // The third refusal concerns the second table, so both must be found fit before the header is
    // printed.
    EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
    EXPECT_EQ(r.err.rfind("jmq: ", 0), 0u) << args.join(' ').toStdString();
  }
}

// git passes path, old file, old hex, old mode, new file, new hex, new mode, and /dev/null for a
// side without a file; any exit but 0 stops it.
TEST_F(DiffMerge, DiffTakesGitsExternalDiffArguments) {
  const QString t = table("t.jmq", {"[A] one"});
  // Seven arguments select this form, while two mean OLD and NEW. The old side has no file here,
  // so each entry of the new table counts as added.
  const Result added = jmq({"diff", "lang/t.jmq", "/dev/null", ".", ".", t, "1234567", "100644"});
  // A difference gives 0 here, though the form with two tables gives 1 for it, because git takes
  // another exit code as a failed diff program.
  EXPECT_EQ(added.code, 0);
  // The header is built from the path in the repository with a/ and b/ before it, not from the
  // names of the files that hold the two sides.
  EXPECT_EQ(added.out, "--- a/lang/t.jmq\n+++ b/lang/t.jmq\nadded   [A] one\n");
  const Result same = jmq({"diff", "lang/t.jmq", t, "1234567", "100644", t, "1234567", "100644"});
  EXPECT_EQ(same.code, 0);
  EXPECT_EQ(same.out, "");
}

TEST_F(DiffMerge, MergeTakesEachSidesChangesAndMarksConflicts) {
  struct Case {
    const char *what;
    Lines base, ours, theirs, merged;
    int code;
  };
  const Lines base = {"[A] a", "[B] b", "[C] c"};
  // Additions keep their place by the entry before them on their own side: O follows A, U and V
  // follow B in that order, and T, with nothing before it, comes first. A conflict becomes two
  // entries with the same name, ours before theirs; a side that removed the entry has a marker and
  // no text. Changes elsewhere are still merged, and the exit code is 1.
  const Case cases[] = {
      {"changes to different entries", base, {"[A] A", "[B] b", "[C] c"}, {"[A] a", "[B] b", "[C] C"},
       {"[A] A", "[B] b", "[C] C"}, 0},
      {"the same change on both sides", base, {"[A] a", "[B] X", "[C] c"}, {"[A] a", "[B] X", "[C] c"},
       {"[A] a", "[B] X", "[C] c"}, 0},
      {"removed on one side, unchanged on the other", base, {"[A] a", "[C] c"}, {"[A] a", "[B] b", "[C] C"},
       {"[A] a", "[C] C"}, 0},
      {"added after the neighbour from its side, or first", base, {"[A] a", "[O] o", "[B] b", "[C] c"},
       {"[T] t", "[A] a", "[B] b", "[U] u", "[V] v", "[C] c"},
       {"[T] t", "[A] a", "[O] o", "[B] b", "[U] u", "[V] v", "[C] c"}, 0},
      {"the same entry added on both sides", base, {"[A] a", "[B] b", "[C] c", "[N] n"},
       {"[A] a", "[B] b", "[C] c", "[N] n"}, {"[A] a", "[B] b", "[C] c", "[N] n"}, 0},
      {"a move on their side alone keeps our order", base, base, {"[C] c", "[A] a", "[B] b"}, base, 0},
      {"a text holding ] is kept as stored", {"[A] a]1"}, {"[A] a]1", "[B] b"}, {"[A] a]2"}, {"[A] a]2", "[B] b"},
       0},
      {"changed differently", base, {"[A] a", "[B] ours", "[C] c"}, {"[A] a", "[B] theirs", "[C] c"},
       {"[A] a", "[B] <<<<<<< ours] ours", "[B] >>>>>>> theirs] theirs", "[C] c"}, 1},
      {"removed by us, changed by them", base, {"[A] a", "[C] c"}, {"[A] a", "[B] new", "[C] c"},
       {"[A] a", "[B] <<<<<<< ours removed it]", "[B] >>>>>>> theirs] new", "[C] c"}, 1},
      {"changed by us, removed by them", base, {"[A] new", "[B] b", "[C] c"}, {"[B] b", "[C] c"},
       {"[A] <<<<<<< ours] new", "[A] >>>>>>> theirs removed it]", "[B] b", "[C] c"}, 1},
      {"added differently on both sides", base, {"[A] a", "[B] b", "[C] c", "[N] 1"},
       {"[A] a", "[B] b", "[C] c", "[N] 2"},
       {"[A] a", "[B] b", "[C] c", "[N] <<<<<<< ours] 1", "[N] >>>>>>> theirs] 2"}, 1},
  };
  for (const Case &c : cases) {
    // All three inputs are written anew for each case, so no case sees the result of an earlier
    // one. The -o stands after the tables, where options must be accepted too.
    const QStringList args = {"merge", table("base.jmq", c.base), table("ours.jmq", c.ours),
                              table("theirs.jmq", c.theirs), "-o", path("out.jmq")};
    const Result r = jmq(args);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    // The comparison covers the bytes of the whole file, so the merged table must also have the
    // layout of tableOf: one text for each entry, in entry order.
    EXPECT_EQ(get("out.jmq"), tableOf(c.merged)) << c.what;
    EXPECT_EQ(get("ours.jmq"), tableOf(c.ours)) << c.what << ": -o leaves OURS alone";
    // A written conflict is refused by the check until the user has chosen.
    if (c.code != 0) {
      EXPECT_EQ(jmq({"check", path("out.jmq")}).code, 1) << c.what;
    }
  }
}

TEST_F(DiffMerge, MergeSaysEachConflictWithItsThreeTextsAndWritesIntoOurs) {
  const QString base = table("base.jmq", {"[A] caf\xE9", "[B] b"});
  const QString ours = table("ours.jmq", {"[A] ours", "[B] b"});
  const QString theirs = table("theirs.jmq", {"[B] b"});
  // Without -o the result replaces OURS. This is the form git needs, as it reads a merge driver's
  // result from that file.
  const Result r = jmq({"merge", base, ours, theirs});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // The messages are UTF-8, so the stored byte 0xE9 appears as U+00E9. A side that lacks the entry
  // is shown as "none", which keeps a removal apart from an empty text.
  EXPECT_EQ(r.err, "jmq: conflict at entry A\n  base:   [A] caf\u00E9\n  ours:   [A] ours\n  theirs: none\n"
                   "jmq: 1 conflicting entries; " + ours.toStdString() +
                       " holds both texts of each in lines that the check refuses\n");
  EXPECT_EQ(dumped("ours.jmq"), joined({"[A] <<<<<<< ours] ours", "[A] >>>>>>> theirs removed it]", "[B] b"}));
}

TEST_F(DiffMerge, MergeRefusalsLeaveOursAsItWas) {
  const std::string oursBytes = tableOf({"[A] ours"});
  const QString good = table("good.jmq", {"[A] a"});
  put("short.jmq", tableOf({"[A] a"}).substr(0, 20));
  // These are a missing BASE, a THEIRS cut short, a missing argument, "-" in the place of OURS,
  // and an option of another command.
  const QStringList refusals[] = {
      {"merge", path("missing.jmq"), path("ours.jmq"), good},
      {"merge", good, path("ours.jmq"), path("short.jmq")},
      {"merge", good, path("ours.jmq")},
      {"merge", good, "-", good},
      {"merge", good, path("ours.jmq"), good, "--lines"},
  };
  for (const QStringList &args : refusals) {
    // OURS is restored before each run, so a run that spoiled it cannot affect the next one.
    put("ours.jmq", oursBytes);
    const Result r = jmq(args);
    // The code must differ from 1, which tells the caller that conflicts were written into OURS.
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.err.rfind("jmq: ", 0), 0u) << args.join(' ').toStdString();
    EXPECT_EQ(get("ours.jmq"), oursBytes) << args.join(' ').toStdString();
  }
}

namespace {

// A repository in the test's folder whose *.jmq files git diffs and merges through jmq.
class GitRepository : public DiffMerge {
protected:
  Result git(const QStringList &args) {
    QProcess process;
    process.setWorkingDirectory(path("repo"));
    // The -c settings give the identity a commit needs and the branch name main, which the tests
    // check out by name, so neither depends on the user's own configuration.
    process.start("git", QStringList{"-c", "user.name=Tester", "-c", "user.email=tester@example.org",
                                     "-c", "init.defaultBranch=main", "-c", "core.pager=cat"} + args);
    // A git that does not start or does not end within a minute gives the default Result, whose
    // code of -1 fails each comparison with 0.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }

  void commit(const Lines &lines, const char *message) {
    put("repo/t.jmq", tableOf(lines));
    // The -a option takes in only files that git already tracks, which holds for t.jmq after
    // SetUp. The lines must differ from those last committed, as git refuses an empty commit.
    ASSERT_EQ(git({"commit", "-qam", message}).code, 0);
  }

  void SetUp() override {
    // The base class checks the temporary folder first; the repository is made inside it.
    DiffMerge::SetUp();
    ASSERT_TRUE(QDir(path("")).mkdir("repo"));
    const QString jmqPath = QStringLiteral(JMQ_EXECUTABLE);
    ASSERT_EQ(git({"init", "-q"}).code, 0);
    // The attributes are committed together with the table, so they are in force on both branches.
    put("repo/.gitattributes", "*.jmq diff=jmq merge=jmq\n");
    // For the driver git replaces %O, %A and %B with files holding the base, our side and their
    // side, in the order of BASE OURS THEIRS. It expects the result in %A.
    for (const QStringList &setting : {QStringList{"diff.jmq.textconv", jmqPath + " dump"},
                                       QStringList{"diff.jmq.command", jmqPath + " diff"},
                                       QStringList{"merge.jmq.name", "jmq table merge"},
                                       QStringList{"merge.jmq.driver", jmqPath + " merge %O %A %B"}})
      ASSERT_EQ(git(QStringList{"config"} + setting).code, 0);
    put("repo/t.jmq", tableOf({"[A] a", "[B] b", "[C] c"}));
    ASSERT_EQ(git({"add", "."}).code, 0);
    ASSERT_EQ(git({"commit", "-qm", "base"}).code, 0);
    // The branch starts at the base commit while main stays checked out, so later commits on each
    // side have this table as their common ancestor.
    ASSERT_EQ(git({"branch", "theirs"}).code, 0);
  }
};

} // namespace

TEST_F(GitRepository, BranchesThatChangedDifferentEntriesMergeClean) {
  commit({"[A] ours", "[B] b", "[C] c"}, "ours");
  ASSERT_EQ(git({"checkout", "-q", "theirs"}).code, 0);
  commit({"[A] a", "[B] b", "[C] theirs", "[D] d"}, "theirs");
  ASSERT_EQ(git({"checkout", "-q", "main"}).code, 0);
  // Both branches have a commit of their own, so no fast-forward is possible and git has to call
  // the driver for t.jmq. The --no-edit option keeps it from opening an editor for the message.
  const Result merge = git({"merge", "-q", "--no-edit", "theirs"});
  EXPECT_EQ(merge.code, 0) << merge.err;
  EXPECT_EQ(get("repo/t.jmq"), tableOf({"[A] ours", "[B] b", "[C] theirs", "[D] d"}));
}

TEST_F(GitRepository, BranchesThatChangedOneEntryConflictAndNothingIsPicked) {
  commit({"[A] ours", "[B] b", "[C] c"}, "ours");
  ASSERT_EQ(git({"checkout", "-q", "theirs"}).code, 0);
  commit({"[A] theirs", "[B] b", "[C] c"}, "theirs");
  ASSERT_EQ(git({"checkout", "-q", "main"}).code, 0);
  const Result merge = git({"merge", "-q", "--no-edit", "theirs"});
  EXPECT_NE(merge.code, 0);
  // What jmq writes to standard error reaches the user through git.
  EXPECT_NE(merge.err.find("  ours:   [A] ours\n  theirs: [A] theirs\n"), std::string::npos) << merge.err;
  EXPECT_EQ(dumped("repo/t.jmq"), joined({"[A] <<<<<<< ours] ours", "[A] >>>>>>> theirs] theirs", "[B] b", "[C] c"}));
  // UU marks a file changed on both sides and still unmerged: the driver's exit code made git
  // record the conflict.
  EXPECT_NE(git({"status", "--porcelain"}).out.find("UU t.jmq"), std::string::npos);
}

TEST_F(GitRepository, GitDiffShowsEntriesThroughTextconvAndThroughTheDiffCommand) {
  put("repo/t.jmq", tableOf({"[A] a", "[B] changed", "[C] c"}));
  // The diff command is git diff's default, and --no-ext-diff leaves it for textconv.
  const Result textconv = git({"diff", "--no-ext-diff"});
  EXPECT_EQ(textconv.code, 0) << textconv.err;
  // Here git compares two dumps line by line, so a changed entry appears as one line removed and
  // one added.
  EXPECT_NE(textconv.out.find("\n-[B] b\n+[B] changed\n"), std::string::npos) << textconv.out;
  const Result command = git({"diff"});
  EXPECT_EQ(command.code, 0) << command.err;
  // Through the command the report is jmq's own, and git adds no header to it.
  EXPECT_EQ(command.out, "--- a/t.jmq\n+++ b/t.jmq\nchanged [B] b\n     to [B] changed\n");
}
