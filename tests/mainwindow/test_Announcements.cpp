// What a screen reader hears without the focus moving: the status line names how a check, a
// save, a reload, a restore or a code page guess ended, and tells assistive technology each time.
// Also the two keys that reach the check and Replace from anywhere in the window.

#include "RecoveryFixture.h"

#include "FindDialogs.h"
#include "StatusLine.h"
#include "WindowTexts.h"
#include "codepage.h"
#include "model/EditorModel.h"

#include <QAccessible>
#include <QAction>
#include <QListWidget>

namespace {

// What a screen reader reads of the status bar at each announcement. The offscreen platform has
// no assistive technology, so Qt sends no accessibility events there; the end-to-end test hears
// the real events through AT-SPI.
class Announcements : public Recovery {
protected:
  void SetUp() override {
    Recovery::SetUp();
    listen();
  }
  // The window's status bar, as assistive technology sees it, named at each announcement.
  void listen() {
    auto *line = component<StatusLine>("status");
    QObject::connect(line, &StatusLine::announced, [this, line] {
      QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(line);
      heard << (iface && iface->role() == QAccessible::StatusBar ? iface->text(QAccessible::Name)
                                                                 : QStringLiteral("(not a status bar)"));
    });
  }
  void showActive() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    editor()->setFocus();
  }
  QStringList heard;
};

} // namespace

// F7 checks without saving, from the text or from the list, and says how many problems it found.
TEST_F(Announcements, F7ChecksAloneAndSaysHowManyProblems) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  const std::string onDisk = readBytes(file);
  showActive();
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
    heard.clear();
    QTest::keyClick(editor(), Qt::Key_F7);
    EXPECT_EQ(heard, QStringList{c.said});
    EXPECT_EQ(lines(), c.lines);
  }
  // From the list, F7 checks again; the same outcome is told again.
  model().buffer().setLines(cases[0].lines);
  QTest::keyClick(editor(), Qt::Key_F7);
  errlist()->setFocus();
  heard.clear();
  QTest::keyClick(errlist(), Qt::Key_F7);
  EXPECT_EQ(heard, QStringList{"4 problems found"});
  EXPECT_EQ(errlist()->count(), 4);
  EXPECT_EQ(readBytes(file), onDisk) << "the check wrote the table";
  EXPECT_EQ(saveAsked, 0);
}

// Ctrl+H opens Replace from the text and leaves the text as it was: the editor has no command
// on that key.
TEST_F(Announcements, CtrlHOpensReplace) {
  showActive();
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
  EXPECT_EQ(heard, QStringList{"Opened t.jmq in windows-1252: its texts hold no letters beyond ASCII"});
  heard.clear();
  edit();
  action("FileSaveItem")->trigger();
  EXPECT_EQ(heard, QStringList{"Saved t.jmq"});

  heard.clear();
  model().buffer().setLines({"[A] a", ""});
  action("FileSaveItem")->trigger();
  EXPECT_EQ(heard, QStringList{"Not saved: 3 problems found"});

  // A folder that does not exist: the error report and the status line both say why.
  heard.clear();
  model().buffer().setLines({"[A] b"});
  saveAnswer = path("gone/u.jmq");
  action("FileSaveAsItem")->trigger();
  ASSERT_EQ(errorBoxes.size(), 1);
  ASSERT_EQ(heard.size(), 1);
  EXPECT_TRUE(heard[0].startsWith("Not saved: Cannot create file " + saveAnswer)) << heard[0].toStdString();
  EXPECT_FALSE(heard[0].contains('\n'));
}

TEST_F(Announcements, ReloadRestoreAndGuessSayWhatHappened) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  heard.clear();
  form->show();
  writeTable("t.jmq", {"[A] theirs", "[B] more"});
  ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::FileOnDisk).isEmpty(); }));
  chooseInNotice("&Reload");
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] theirs", "[B] more"}));
  EXPECT_EQ(heard, QStringList{"Reloaded t.jmq in windows-1252: its texts hold no letters beyond ASCII"});

  // Edits left by a run that did not end cleanly are restored at the next start.
  editAndWaitForTheCopy(*form, "x");
  heard.clear();
  restoreAnswer = TForm1::RestoreAnswer::Restore;
  form.reset();
  form = makeWindow();
  form->session().recovery().setDelay(std::chrono::milliseconds(10));
  listen();
  form->FormCreate({"jmq-editor", file});
  EXPECT_EQ(lines()[0], "x[A] theirs");
  EXPECT_EQ(heard, (QStringList{"Opened t.jmq in windows-1252: its texts hold no letters beyond ASCII",
                                "Restored the unsaved edits of t.jmq"}));

  const std::string russian = codepage::CodePage::of(codepage::Id::Windows1251)
                                  .fromUtf8("[GREET] Привет, путник! Добро пожаловать в нашу деревню.")
                                  .value();
  const QString ru = writeTable("ru.jmq", {russian});
  heard.clear();
  form->openfile(ru);
  EXPECT_EQ(heard, QStringList{"Opened ru.jmq in windows-1251, guessed from its letters"});
}
