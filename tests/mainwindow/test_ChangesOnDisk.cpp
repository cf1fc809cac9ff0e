// Another program changes the open table: the window offers a reload or says the edits stay,
// and a save never replaces the other program's version without asking.

#include "WindowFixture.h"

#include "InjectedFileCalls.h"
#include "TableWriter.h"
#include "model/EditorModel.h"

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ChangesOnDisk = WindowFixture;
using Answer = TForm1::OverwriteAnswer;
using Reload = TForm1::ReloadAnswer;

namespace {

std::string table(const std::vector<std::string> &lines) { return buildTable(lines); }

void writeFile(const QString &path, const std::string &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void setModifiedTime(const QString &path, const timespec &when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec modifiedTime(const QString &path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mtim;
}

// The ways another program puts its version in place of the file.
enum class Rewrite { InPlaceOtherSize, InPlaceSameSizeLaterTime, RenamedOverSameSizeAndTime };

void otherProgramWrites(const QString &path, const std::string &bytes, Rewrite how) {
  const timespec before = modifiedTime(path);
  switch (how) {
  case Rewrite::InPlaceOtherSize:
    writeFile(path, bytes);
    break;
  case Rewrite::InPlaceSameSizeLaterTime:
    writeFile(path, bytes);
    setModifiedTime(path, {before.tv_sec + 5, before.tv_nsec});
    break;
  case Rewrite::RenamedOverSameSizeAndTime:
    // Only the file's identity tells: a new file renamed over the old one.
    writeFile(path + ".new", bytes);
    setModifiedTime(path + ".new", before);
    ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
    break;
  }
}

void activate(QWidget *window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

TEST_F(ChangesOnDisk, SaveAsksBeforeReplacingAnotherProgramsVersionAndKeepsItByDefault) {
  struct Case {
    const char *what;
    Rewrite how;
    std::vector<std::string> theirs;
  } cases[] = {
      {"rewritten in place", Rewrite::InPlaceOtherSize, {"[A] a", "[B] theirs"}},
      {"same size, later time", Rewrite::InPlaceSameSizeLaterTime, {"[A] b"}},
      {"renamed over, same size and time", Rewrite::RenamedOverSameSizeAndTime, {"[A] c"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = writeTable("t.jmq", {"[A] a"});
    form->openfile(file);
    edit("x");
    otherProgramWrites(file, buildTable(c.theirs), c.how);
    overwriteChangedAsked.clear();

    overwriteChangedAnswer = Answer::Keep;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(overwriteChangedAsked, QStringList{file});
    EXPECT_EQ(readBytes(file), buildTable(c.theirs));
    EXPECT_TRUE(model().buffer().modified());
    EXPECT_EQ(saveAsked, 0); // the file is still there: no Save dialog either

    overwriteChangedAnswer = Answer::Replace;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(readBytes(file), table({"x[A] a"}));
    EXPECT_FALSE(model().buffer().modified());

    // What this window wrote is its own version: saving again asks nothing.
    edit("y");
    action("FileSaveItem")->trigger();
    EXPECT_EQ(overwriteChangedAsked.size(), 2);
    EXPECT_EQ(readBytes(file), table({"xy[A] a"}));
  }
}

namespace {

// Another program puts its version in place of the file while a save is held at one of its
// steps: inside the flush of the save's own temporary, or right after its rename.
struct OtherProgramDuringSave {
  static inline QString file;
  static inline std::string theirs;
  static inline bool acted = false;

  // The next act puts `bytes` in place of `table`.
  static void arm(const QString &table, const std::string &bytes) {
    file = table;
    theirs = bytes;
    acted = false;
  }
  static void act() {
    acted = true;
    otherProgramWrites(file, theirs, Rewrite::RenamedOverSameSizeAndTime);
  }
  // Only the temporary of this file's save: a recovery copy is flushed too.
  static int fsyncOfTheSave(int fd) {
    const QString name = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    if (!acted && QFileInfo(name).fileName().startsWith("." + QFileInfo(file).fileName() + ".new-")) act();
    return ::fsync(fd);
  }
  static int renameThenAct(const char *from, const char *to) {
    const int result = ::rename(from, to);
    if (!acted && QFile::decodeName(to) == file) act();
    return result;
  }
};

} // namespace

// The version on disk is compared again just before the save's rename: one that landed while
// the table was written and flushed is not replaced unasked, and Keep leaves it and the edits
// unsaved, with nothing of the save left beside it.
TEST_F(ChangesOnDisk, AVersionThatLandsWhileASaveWritesIsNotReplacedUnasked) {
  for (const Answer answer : {Answer::Keep, Answer::Replace}) {
    SCOPED_TRACE(answer == Answer::Keep ? "kept" : "replaced");
    const QString file = writeTable("t.jmq", {"[A] a"});
    form->openfile(file);
    edit("x");
    overwriteChangedAsked.clear();
    overwriteChangedAnswer = answer;
    {
      InjectedFileCalls injected;
      OtherProgramDuringSave::arm(file, table({"[A] theirs"}));
      injected.calls().fsync = OtherProgramDuringSave::fsyncOfTheSave;
      action("FileSaveItem")->trigger();
      ASSERT_TRUE(OtherProgramDuringSave::acted);
    }
    EXPECT_EQ(overwriteChangedAsked, QStringList{file});
    const bool kept = answer == Answer::Keep;
    EXPECT_EQ(readBytes(file), kept ? table({"[A] theirs"}) : table({"x[A] a"}));
    EXPECT_EQ(model().buffer().modified(), kept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.jmq"});
  }
}

// The version a save made current is the one it wrote: another program's version that lands
// right after the rename is another version, and the next save asks before replacing it.
TEST_F(ChangesOnDisk, AVersionThatLandsRightAfterASaveIsNotTakenForTheSavesOwn) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  edit("x");
  {
    InjectedFileCalls injected;
    OtherProgramDuringSave::arm(file, table({"[A] theirs"}));
    injected.calls().rename = OtherProgramDuringSave::renameThenAct;
    action("FileSaveItem")->trigger();
    ASSERT_TRUE(OtherProgramDuringSave::acted);
  }
  EXPECT_TRUE(overwriteChangedAsked.isEmpty());
  EXPECT_FALSE(model().buffer().modified());
  edit("y");
  overwriteChangedAnswer = Answer::Keep;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(overwriteChangedAsked, QStringList{file});
  EXPECT_EQ(readBytes(file), table({"[A] theirs"}));
}

// However often another program rewrites the file, the window shows one notice and asks
// nothing: what the user types while it stands goes into the document.
TEST_F(ChangesOnDisk, AnotherProgramsChangesAreOneNoticeThatNeverTakesTheKeys) {
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "with unsaved edits" : "unmodified");
    const QString file = writeTable("t.jmq", {"[A] mine"});
    form->openfile(file);
    ASSERT_EQ(noticesShown(), 0);
    QTest::keyClick(editor(), Qt::Key_End);
    if (modified) edit("x");
    std::string typed = modified ? "x" : "";
    for (int rewrite = 1; rewrite <= 4; ++rewrite) {
      otherProgramWrites(file, table({"[A] theirs " + std::to_string(rewrite)}), Rewrite::InPlaceOtherSize);
      ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::FileOnDisk).isEmpty(); }));
      EXPECT_TRUE(notice(NoticeBar::Topic::FileOnDisk).contains(file + " has been changed by another program"));
      EXPECT_EQ(noticesShown(), 1) << "the notices stacked up";
      // Typing goes on while it stands.
      QTest::keyClicks(editor(), "ab");
      typed += "ab";
      EXPECT_EQ(lines(), std::vector<std::string>{"[A] mine" + typed});
      // Another rewrite is another notice in the same place.
      chooseInNotice("&Keep mine");
      EXPECT_EQ(noticesShown(), 0);
    }
    EXPECT_TRUE(warningsShown.isEmpty() && reloadAsked.isEmpty() && errorBoxes.isEmpty()) << "a box was shown";
    // What the user kept is saved only after the question about the other version.
    overwriteChangedAnswer = Answer::Keep;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(overwriteChangedAsked, QStringList{file});
    EXPECT_EQ(readBytes(file), table({"[A] theirs 4"}));
    overwriteChangedAsked.clear();
  }
}

TEST_F(ChangesOnDisk, ReloadFromTheNoticeAsksOnlyWhenEditsWouldBeLost) {
  struct Case {
    const char *what;
    bool modified;
    Reload answer;
    std::vector<std::string> lines;
  } cases[] = {
      {"unmodified: reloads at once", false, Reload::Keep, {"[A] theirs"}},
      {"edits, confirmed", true, Reload::Reload, {"[A] theirs"}},
      {"edits, kept", true, Reload::Keep, {"x[A] mine"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = writeTable("t.jmq", {"[A] mine"});
    form->openfile(file);
    if (c.modified) edit("x");
    reloadAsked.clear();
    reloadAnswer = c.answer;
    otherProgramWrites(file, table({"[A] theirs"}), Rewrite::RenamedOverSameSizeAndTime);
    ASSERT_TRUE(waitUntil([&] { return noticesShown() == 1; }));
    chooseInNotice("&Reload");
    EXPECT_EQ(reloadAsked, c.modified ? QStringList{file} : QStringList{});
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(model().buffer().modified(), c.lines[0][0] == 'x');
    EXPECT_EQ(noticesShown(), 0);
    // The same version is not reported twice, also when the window is activated again.
    form->show();
    activate(form.get());
    QCoreApplication::processEvents(); // the look at the file that the activation queued
    EXPECT_EQ(noticesShown(), 0);
  }
}

TEST_F(ChangesOnDisk, AVanishedFileIsANoticeAndSaveAsksWhereItWas) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  edit("x");
  QFile::remove(file);
  ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::FileOnDisk).isEmpty(); }));
  EXPECT_TRUE(notice(NoticeBar::Topic::FileOnDisk).contains("deleted or renamed"))
      << notice(NoticeBar::Topic::FileOnDisk).toStdString();
  EXPECT_TRUE(warningsShown.isEmpty());

  // Save falls back to the Save dialog, which starts at the vanished file; nothing asks
  // about another program's version, since there is none.
  saveAnswer = file;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveSuggested, QStringList{file});
  EXPECT_TRUE(overwriteChangedAsked.isEmpty());
  EXPECT_EQ(readBytes(file), table({"x[A] a"}));
  EXPECT_EQ(noticesShown(), 0) << "the saved file is the current version";

  // Save As of its own accord starts without a name, as before.
  action("FileSaveAsItem")->trigger();
  EXPECT_EQ(saveSuggested, (QStringList{file, QString()}));
}

// A notice is an alert for screen readers, named by its text; its choices are buttons that the
// keyboard reaches.
TEST_F(ChangesOnDisk, TheNoticeIsAnAlertWithKeyboardChoices) {
  const QString file = writeTable("t.jmq", {"[A] mine"});
  form->openfile(file);
  form->show();
  otherProgramWrites(file, table({"[A] theirs"}), Rewrite::InPlaceOtherSize);
  ASSERT_TRUE(waitUntil([&] { return noticesShown() == 1; }));
  QWidget *shown = component<NoticeBar>("notices")->findChild<QWidget *>("notice");
  QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(shown);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), notice(NoticeBar::Topic::FileOnDisk));
  for (QPushButton *button : shown->findChildren<QPushButton *>()) {
    EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << button->text().toStdString();
    EXPECT_TRUE(button->text().contains('&')) << "no Alt key for " << button->text().toStdString();
  }
  // Alt+R reloads, and the keys go back to the text.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  editor()->setFocus();
  QTest::keyClick(editor(), Qt::Key_R, Qt::AltModifier);
  // A button's Alt key presses it visibly: the click comes a moment later.
  ASSERT_TRUE(waitUntil([&] { return lines() == std::vector<std::string>{"[A] theirs"}; }));
  EXPECT_TRUE(editor()->hasFocus());
}

// The window's own questions, as Enter and Escape answer them: a save never replaces another
// program's version by default, a reload never drops edits by default, a recovered copy is
// restored by default unless it is older than its table, and Escape keeps it for later.
TEST(WindowQuestions, EnterAndEscapeGiveTheSafeAnswers) {
  TForm1 form;
  const auto pressOnTheBox = [](Qt::Key key) {
    auto *press = new QTimer;
    QObject::connect(press, &QTimer::timeout, [press, key] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      press->stop();
      press->deleteLater();
      QTest::keyClick(box, key);
    });
    press->start(5);
  };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    pressOnTheBox(key);
    EXPECT_EQ(form.prompts.confirmOverwriteChanged(QStringLiteral("t.jmq")), Answer::Keep) << key;
    pressOnTheBox(key);
    EXPECT_EQ(form.prompts.confirmReload(QStringLiteral("t.jmq")), Reload::Keep) << key;
  }
  prompts::LeftEdits edits;
  edits.table = QStringLiteral("/t.jmq");
  edits.written = QDateTime::currentDateTime();
  pressOnTheBox(Qt::Key_Return);
  EXPECT_EQ(form.prompts.askRestore(edits), TForm1::RestoreAnswer::Restore);
  pressOnTheBox(Qt::Key_Escape);
  EXPECT_EQ(form.prompts.askRestore(edits), TForm1::RestoreAnswer::Later);
  edits.olderThanTable = true;
  edits.tableWritten = edits.written.addSecs(60);
  pressOnTheBox(Qt::Key_Return);
  EXPECT_EQ(form.prompts.askRestore(edits), TForm1::RestoreAnswer::Later);
}
