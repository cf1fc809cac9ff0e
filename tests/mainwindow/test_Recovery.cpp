// Unsaved edits outlive the process: the window keeps a recovery copy while the document is
// modified, and the next start offers it. A window destroyed without being closed stands for a
// process that ended without a clean exit (killed, crashed): its copy stays where it is.

#include "RecoveryFixture.h"

#include "InjectedFileCalls.h"

#include "DocumentSession.h"
#include "FileWatch.h"
#include "LinesOf.h"
#include "RecoveryFile.h"
#include "RecoveryLines.h"
#include "RecoveryKeeper.h"
#include "TableWriter.h"
#include "model/EditorModel.h"
#include "model/CommandExecutor.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace ctl;

using namespace std::chrono_literals;

namespace {

using Lines = std::vector<std::string>;
using Restore = TForm1::RestoreAnswer;
using Choice = TForm1::SaveChoice;

} // namespace

TEST_F(Recovery, EditsReachACopyAndLeaveItWhenSavedOrUndone) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  EXPECT_TRUE(copies().isEmpty()) << "an unmodified document has no copy";
  edit("x");
  ASSERT_TRUE(waitUntil([&] { return copies().size() == 1; }));
  const RecoveryCopy copy = onlyCopy();
  EXPECT_EQ(linesOf(copy.lines), Lines{"x[A] a"});
  EXPECT_EQ(copy.fileName, QFileInfo(file).absoluteFilePath());
  EXPECT_EQ(copy.base, FileStamp::of(file));

  action("FileSaveItem")->trigger();
  ASSERT_TRUE(waitUntil([&] { return copies().isEmpty(); }));

  // Undone back to the saved text, the document needs no copy any more. (A line break, since
  // Undo would take back a typed character together with the "x" typed before.)
  CommandExecutor(model()).execute(ecLineBreak);
  ASSERT_TRUE(waitUntil([&] { return copies().size() == 1; }));
  action("undobutton")->trigger();
  ASSERT_TRUE(waitUntil([&] { return copies().isEmpty(); }));
  EXPECT_TRUE(warningsShown.isEmpty());
}

// A delay that each keystroke started anew would never end while typing goes on.
TEST_F(Recovery, TypingThatGoesOnIsCopiedOncePerDelay) {
  constexpr int kDelayMs = 100;
  form->session().recovery().setDelay(std::chrono::milliseconds(kDelayMs));
  model().buffer().setLines({""});
  QSignalSpy written(&form->session().recovery(), &RecoveryKeeper::copyUpdated);
  QElapsedTimer typing;
  typing.start();
  while (written.count() < 3 && typing.elapsed() < 30000) {
    edit("a");
    QTest::qWait(5);
  }
  const qint64 elapsed = typing.elapsed();
  ASSERT_GE(written.count(), 3) << "no copy while typing went on";
  EXPECT_LE(written.count(), elapsed / kDelayMs + 1) << "copies came more often than the delay";
  // The copy holds what was typed up to the moment it was taken.
  const std::string copied = std::string(onlyCopy().lines.line(0));
  EXPECT_GT(copied.size(), 0u);
  EXPECT_EQ(copied, std::string(copied.size(), 'a'));
}

namespace {

// The writer's flush to disk, held until the test lets it go.
std::atomic<bool> g_holdFlush{false};
std::atomic<int> g_flushesHeld{0};
int heldFsync(int fd) {
  if (g_holdFlush) {
    ++g_flushesHeld;
    while (g_holdFlush) std::this_thread::yield();
  }
  return ::fsync(fd);
}

} // namespace

// Edits made while a copy is on its way to the disk reach the next copy as soon as that one is
// written, with no further typing.
TEST_F(Recovery, ACopyFallingDueWhileOneIsWrittenIsMadeRightAfterIt) {
  form->session().recovery().setDelay(0ms);
  model().buffer().setLines({""});
  QSignalSpy written(&form->session().recovery(), &RecoveryKeeper::copyUpdated);
  InjectedFileCalls injected;
  injected.calls().fsync = heldFsync;
  g_holdFlush = true;
  edit("a");
  ASSERT_TRUE(waitUntil([] { return g_flushesHeld == 1; })) << "the first copy was not written";
  // The next copy falls due while the first is held in its flush.
  edit("b");
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  g_holdFlush = false;
  ASSERT_TRUE(waitUntil([&] { return written.count() == 2; }));
  EXPECT_EQ(linesOf(onlyCopy().lines), Lines{"ab"});
}

TEST_F(Recovery, TheNextStartOffersTheEditsOfAWindowThatDidNotEndCleanly) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  struct Case {
    const char *what;
    Restore answer;
    Lines lines;
    bool modified;
    int copiesLeft;
  } cases[] = {
      {"restore", Restore::Restore, {"x[A] a"}, true, 1},
      {"discard", Restore::Discard, {"[A] a"}, false, 0},
      {"not now", Restore::Later, {"[A] a"}, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startAfresh();
    form->openfile(file);
    editAndWaitForTheCopy(*form, "x");
    restoreAsked.clear();
    restoreAnswer = c.answer;
    killAndStartAgain({"jmq-editor", file});
    EXPECT_EQ(restoreAsked, QStringList{file});
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(model().buffer().modified(), c.modified);
    EXPECT_EQ(form->currentfile(), file);
    EXPECT_EQ(readBytes(file), buildTable(Lines{"[A] a"})) << "recovery touched the table";
    EXPECT_EQ(copies().size(), c.copiesLeft);
  }
  // Not now left the copy for a later start; a clean exit after a restore removes it.
  restoreAnswer = Restore::Restore;
  killAndStartAgain({"jmq-editor", file});
  EXPECT_EQ(lines(), Lines{"x[A] a"});
  saveChangesAnswer = Choice::Discard;
  form->close();
  ASSERT_TRUE(waitUntil([&] { return copies().isEmpty(); }));
}

TEST_F(Recovery, CopiesBelongToTheirFileOrToAnUnnamedDocument) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  action("FileNewItem")->trigger();
  editAndWaitForTheCopy(*form, "[U] unnamed");

  killAndStartAgain({"jmq-editor", file}); // another file: not this copy
  EXPECT_TRUE(restoreAsked.isEmpty());
  killAndStartAgain({"jmq-editor", path("missing.jmq")}); // no file opened: an unnamed start
  EXPECT_EQ(restoreAsked, QStringList{"an unnamed document"});
  EXPECT_EQ(lines(), Lines{"[U] unnamed"});
  EXPECT_TRUE(form->currentfile().isEmpty());
  EXPECT_TRUE(model().buffer().modified());
}

TEST_F(Recovery, TwoRunningWindowsNeverTakeEachOthersCopies) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  editAndWaitForTheCopy(*form, "first ");

  std::unique_ptr<TForm1> second = makeWindow();
  second->session().recovery().setDelay(10ms);
  second->FormCreate({"jmq-editor", file});
  EXPECT_TRUE(restoreAsked.isEmpty()) << "took the copy of a running window";
  CommandExecutor(modelOf(*second)).typeText("second ");
  ASSERT_TRUE(waitUntil([&] { return copies().size() == 2; }));

  // The first window ends without a clean exit: a new start gets its copy, not the second's.
  killAndStartAgain({"jmq-editor", file});
  EXPECT_EQ(restoreAsked, QStringList{file});
  EXPECT_EQ(lines(), Lines{"first [A] a"});
  EXPECT_EQ(linesOf(modelOf(*second).buffer()), Lines{"second [A] a"});
}

TEST_F(Recovery, RestoredEditsOfAFileChangedSinceAskBeforeTheSaveReplacesIt) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  editAndWaitForTheCopy(*form, "x");
  form.reset();
  writeTable("t.jmq", {"[A] changed while the editor was away"});
  killAndStartAgain({"jmq-editor", file});
  ASSERT_EQ(lines(), Lines{"x[A] a"});
  overwriteChangedAnswer = TForm1::OverwriteAnswer::Keep;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(overwriteChangedAsked, QStringList{file});
  EXPECT_EQ(readBytes(file), buildTable(Lines{"[A] changed while the editor was away"}));
}

TEST_F(Recovery, TheEndOfTheSessionAsksOrKeepsTheEditsInTheCopy) {
  struct Case {
    const char *what;
    TForm1::SessionEnd end;
    Choice answer;
    bool mayEnd;
    int copies;
  } cases[] = {
      {"no questions allowed", TForm1::SessionEnd::NoQuestions, Choice::Cancel, true, 1},
      {"asked, cancelled", TForm1::SessionEnd::MayAsk, Choice::Cancel, false, 0},
      {"asked, discarded", TForm1::SessionEnd::MayAsk, Choice::Discard, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startAfresh();
    form->session().recovery().setDelay(1h); // only the session's end writes here
    model().buffer().clear();
    edit("[A] a");
    saveChangesAnswer = c.answer;
    saveChangesAsked = 0;
    EXPECT_EQ(form->commitData(c.end), c.mayEnd);
    EXPECT_EQ(saveChangesAsked, c.end == TForm1::SessionEnd::MayAsk ? 1 : 0);
    // At once: no event has been processed since.
    EXPECT_EQ(copies().size(), c.copies);
    if (!c.mayEnd) continue;
    // The close that ends the session asks nothing more and leaves the copy as it is.
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(saveChangesAsked, c.end == TForm1::SessionEnd::MayAsk ? 1 : 0);
    // The window's end finishes whatever its copy writer was given: the copy is as it stays.
    form.reset();
    EXPECT_EQ(copies().size(), c.copies);
    if (c.copies) {
      EXPECT_EQ(linesOf(onlyCopy().lines), Lines{"[A] a"});
    }
  }
}

TEST_F(Recovery, AnEndFromOutsideWritesTheCopyAtOnce) {
  form->session().recovery().setDelay(1h);
  action("FileNewItem")->trigger();
  edit("[A] kept");
  EXPECT_EQ(form->keepEditsForExit(), "");
  EXPECT_EQ(linesOf(onlyCopy().lines), Lines{"[A] kept"});
  // With nothing unsaved, nothing is kept: the copy goes.
  action("undobutton")->trigger();
  EXPECT_EQ(form->keepEditsForExit(), "");
  EXPECT_TRUE(copies().isEmpty());
  EXPECT_TRUE(QDir(copyFolder()).entryList(QDir::Files).isEmpty()) << "a lock file was left";
}

TEST_F(Recovery, ACopyThatCannotBeWrittenIsANoticeShownOnce) {
  writeBytes("state", "a file where the folder should be");
  model().buffer().setLines({""});
  QSignalSpy failed(&form->session().recovery(), &RecoveryKeeper::copyFailed);
  QSignalSpy attempts(&form->session().recovery(), &RecoveryKeeper::attemptEnded);
  edit("a");
  ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::RecoveryCopy).isEmpty(); }));
  chooseInNotice("Close");
  // The next attempt fails in the same way: it is not reported again.
  edit("b");
  ASSERT_TRUE(waitUntil([&] { return attempts.count() == 2; }));
  EXPECT_TRUE(notice(NoticeBar::Topic::RecoveryCopy).isEmpty());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(warningsShown.isEmpty()) << "a box took the keys";
  EXPECT_EQ(form->keepEditsForExit().empty(), false);
}
