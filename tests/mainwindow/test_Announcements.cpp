// What a screen reader reads out without the focus moving: how a check, a save, a reload, a
// restore, a code page guess, Find and Replace ended, and every notice posted above the text.
// Also the two keys that reach the check and Replace from anywhere in the window.

#include "RecoveryFixture.h"
#include "ScreenReaderEar.h"

#include "FindDialogs.h"
#include "StatusLine.h"
#include "WindowTexts.h"
#include "codepage.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

class Announcements : public Recovery {
protected:
  void SetUp() override {
    Recovery::SetUp();
    ear.listen(*form);
    showActive();
  }
  void showActive() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    editor()->setFocus();
  }
  QString statusText() const { return component<StatusLine>("status")->text(); }
  static std::string cyrillic(const char *utf8) {
    return codepage::CodePage::of(codepage::Id::Windows1251).fromUtf8(utf8).value();
  }

  ScreenReaderEar ear;
};

} // namespace

// F7 checks without saving, from the text or from the list, and says how many problems it found.
TEST_F(Announcements, F7ChecksAloneAndSaysHowManyProblems) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  const std::string onDisk = readBytes(file);
  struct Case {
    std::vector<std::string> lines;
    const char *said;
  } cases[] = {
      {{"[A] a", "", "[ABCDEFG] x"}, "4 problems found"},
      {{"[A] a", "[ABCDEFG] x"}, "1 problem found"},
      {{"[A] a", "[B] b"}, "no problems"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.said);
    model().buffer().setLines(c.lines);
    ear.take();
    QTest::keyClick(editor(), Qt::Key_F7);
    EXPECT_EQ(ear.take(), QStringList{c.said});
    EXPECT_EQ(statusText(), c.said);
    EXPECT_EQ(lines(), c.lines);
  }
  // From the list, F7 checks again; the same outcome is told again.
  model().buffer().setLines(cases[0].lines);
  QTest::keyClick(editor(), Qt::Key_F7);
  errlist()->setFocus();
  ear.take();
  QTest::keyClick(errlist(), Qt::Key_F7);
  EXPECT_EQ(ear.take(), QStringList{"4 problems found"});
  EXPECT_EQ(errlist()->count(), 4);
  EXPECT_EQ(readBytes(file), onDisk) << "the check wrote the table";
  EXPECT_EQ(saveAsked, 0);
}

// Ctrl+H opens Replace from the text and leaves the text as it was: the editor has no command
// on that key.
TEST_F(Announcements, CtrlHOpensReplace) {
  model().setCaretXY({3, 1});
  QTest::keyClick(editor(), Qt::Key_H, Qt::ControlModifier);
  auto *replace = component<TReplaceDialog>("ReplaceDialog1");
  EXPECT_TRUE(replace->isVisible());
  replace->close();
  EXPECT_EQ(lines(), openingText());
  EXPECT_EQ(model().caretXY(), (BufferCoord{3, 1}));
}

TEST_F(Announcements, SaveSaysWhatItWroteOrWhyNot) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  EXPECT_EQ(ear.take(), QStringList{"Opened t.jmq in windows-1252: its texts hold no letters beyond ASCII"});
  edit();
  ear.take();
  action("FileSaveItem")->trigger();
  EXPECT_EQ(ear.take(), QStringList{"Saved t.jmq"});

  model().buffer().setLines({"[A] a", ""});
  action("FileSaveItem")->trigger();
  EXPECT_EQ(ear.take(), QStringList{"Not saved: 3 problems found"});

  // A folder that does not exist: the error report and the status line both say why.
  model().buffer().setLines({"[A] b"});
  saveAnswer = path("gone/u.jmq");
  action("FileSaveAsItem")->trigger();
  ASSERT_EQ(errorBoxes.size(), 1);
  const QStringList heard = ear.take();
  ASSERT_EQ(heard.size(), 1);
  EXPECT_TRUE(heard[0].startsWith("Not saved: Cannot create file " + saveAnswer)) << heard[0].toStdString();
  EXPECT_FALSE(heard[0].contains('\n'));
}

TEST_F(Announcements, ReloadRestoreAndGuessSayWhatHappened) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  writeTable("t.jmq", {"[A] theirs", "[B] more"});
  ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::FileOnDisk).isEmpty(); }));
  ear.take();
  chooseInNotice("&Reload");
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] theirs", "[B] more"}));
  EXPECT_EQ(ear.take(), QStringList{"Reloaded t.jmq in windows-1252: its texts hold no letters beyond ASCII"});

  // Edits left by a run that did not end cleanly are restored at the next start, before the
  // window is shown: the notice is read out, with its keys, once the window is active; the
  // status line shows the outcome without a second utterance that would cut the first short.
  editAndWaitForTheCopy(*form, "x");
  restoreAnswer = TForm1::RestoreAnswer::Restore;
  form.reset();
  form = makeWindow();
  ear.listen(*form);
  form->FormCreate({"jmq-editor", file});
  EXPECT_EQ(lines()[0], "x[A] theirs");
  EXPECT_EQ(ear.take(), QStringList{}) << "read out before the window was there";
  showActive();
  QStringList heard;
  ASSERT_TRUE(waitUntil([&] {
    heard << ear.take();
    return !heard.isEmpty();
  }));
  QCoreApplication::processEvents(); // whatever else waited for the window
  heard << ear.take();
  ASSERT_EQ(heard.size(), 1) << heard.join(" | ").toStdString();
  EXPECT_TRUE(heard[0].startsWith("Unsaved edits kept on ")) << heard[0].toStdString();
  EXPECT_EQ(statusText(), "Restored the unsaved edits of t.jmq");

  const QString ru = writeTable("ru.jmq", {cyrillic("[GREET] Привет, путник! Добро пожаловать в нашу деревню.")});
  form->openfile(ru);
  heard = ear.take();
  ASSERT_EQ(heard.size(), 1) << heard.join(" | ").toStdString();
  EXPECT_TRUE(heard[0].startsWith(ru + " is shown in Cyrillic (windows-1251), the code page")) << heard[0].toStdString();
  EXPECT_EQ(statusText(), "Opened ru.jmq in windows-1251, guessed from its letters");
}

// Every notice is read out as it is posted, with the keys of its choices; a newer notice of the
// same topic is read out again.
TEST_F(Announcements, NoticesAreReadOutWithTheirKeys) {
  auto *bar = component<NoticeBar>("notices");
  ear.take();
  bar->post(NoticeBar::Topic::FileOnDisk, "t.jmq has been changed by another program.",
            {{"&Reload", nullptr}, {"&Keep mine", nullptr}});
  bar->post(NoticeBar::Topic::RecoveryCopy, "No copy.", {{"Close", nullptr}});
  bar->post(NoticeBar::Topic::FileOnDisk, "t.jmq has been deleted.", {{"&Keep mine", nullptr}});
  EXPECT_EQ(ear.take(), (QStringList{"t.jmq has been changed by another program. Alt+R: Reload. Alt+K: Keep mine.",
                                     "No copy.", "t.jmq has been deleted. Alt+K: Keep mine."}));
}

// A notice dismissed before its window was first shown is never read out: what it spoke of has
// gone (edits restored at the start take the place of the code page guessed for the table).
TEST_F(Announcements, NoticesGoneBeforeTheWindowShowsAreNotReadOut) {
  const auto window = makeWindow();
  ScreenReaderEar early;
  early.listen(*window);
  auto *bar = componentOf<NoticeBar>(*window, "notices");
  bar->post(NoticeBar::Topic::CodePage, "t.jmq is shown in Cyrillic.", {{"Close", nullptr}});
  bar->post(NoticeBar::Topic::RestoredEdits, "Unsaved edits were restored.", {{"Close", nullptr}});
  bar->dismiss(NoticeBar::Topic::CodePage);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QStringList heard;
  ASSERT_TRUE(waitUntil([&] {
    heard << early.take();
    return !heard.isEmpty();
  }));
  QCoreApplication::processEvents();
  heard << early.take();
  EXPECT_EQ(heard, QStringList{"Unsaved edits were restored."});
}

// Find Next that finds nothing leaves the window as it was and tells only the screen reader;
// Replace All's count stands on the status line and is read out.
TEST_F(Announcements, SearchesSayWhatTheyFoundOrReplaced) {
  model().buffer().setLines({"[A] abc abc", "[B] abc"});
  component<StatusLine>("status")->announce("no problems");
  auto *find = component<TFindDialog>("FindDialog1");
  find->setFindText("xyz");
  ear.take();
  find->OnFind();
  EXPECT_EQ(ear.take(), QStringList{"\"xyz\" not found"});
  EXPECT_EQ(statusText(), "no problems");
  find->setFindText("abc");
  find->OnFind();
  EXPECT_EQ(ear.take(), QStringList{}) << "a find that finds is heard by the selection";
  action("Findnext1")->trigger();
  action("Findnext1")->trigger();
  action("Findnext1")->trigger();
  EXPECT_EQ(ear.take(), QStringList{"\"abc\" not found"}) << "F3 after the last one";

  auto *replace = component<TReplaceDialog>("ReplaceDialog1");
  replace->setFindText("abc");
  replace->setReplaceText("d");
  model().setCaretXY({1, 1});
  replace->replaceAllButton()->click();
  EXPECT_EQ(ear.take(), QStringList{"3 replaced"});
  EXPECT_EQ(statusText(), "3 replaced");
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] d d", "[B] d"}));
  replace->replaceAllButton()->click();
  EXPECT_EQ(ear.take(), QStringList{"\"abc\" not found"});
  EXPECT_EQ(statusText(), "3 replaced");
}

// The status line speaks of the open table: another table opened clears what it said of the
// one before. A text longer than the line loses its end, never its start; the whole text is
// the status bar's name.
TEST_F(Announcements, StatusLineSpeaksOfTheOpenTable) {
  const QString ru = writeTable("russian.jmq", {cyrillic("[GREET] Привет, путник! Добро пожаловать в нашу деревню.")});
  const QString menu = writeTable("menu.jmq", {"[A] a"});
  form->openfile(ru);
  EXPECT_EQ(statusText(), "Opened russian.jmq in windows-1251, guessed from its letters");
  component<StatusLine>("status")->announce("1 problem found");
  form->openfile(menu);
  // A table of ASCII alone stays in the code page in use, and the line says so of this table.
  EXPECT_EQ(statusText(), "Opened menu.jmq in windows-1251: its texts hold no letters beyond ASCII");

  auto *status = component<StatusLine>("status");
  const QString long_ = "averyveryverylongtablename.jmq is shown in Cyrillic (windows-1251)";
  status->announce(long_);
  status->setFixedWidth(120);
  const QString shown = status->shownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(long_.startsWith(shown.chopped(1))) << shown.toStdString();
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(status);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::StatusBar);
  EXPECT_EQ(iface->text(QAccessible::Name), long_);
}
