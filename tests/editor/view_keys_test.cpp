// Keys and typing reach the model's commands through the key table; Tab and the window's menu
// keys are left to the window.
#include "view_fixture.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using KeysTest = ViewTest;

TEST_F(KeysTest, KeysRunTheirCommands) {
  setLines({"[ONE] first", "two words"});
  model().setCaretXY({3, 1});

  QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(model().selText(), "NE] first");
  EXPECT_EQ(model().caretXY(), (BufferCoord{12, 1}));

  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(model().caretXY(), (BufferCoord{5, 2})) << "Ctrl+Right goes to the next word";

  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(model().buffer().lines(), (std::vector<std::string>{"[ONE] first", "two "}));

  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(model().buffer().lines(), (std::vector<std::string>{"[ONE] first", "two", ""}));

  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier); // Alt+BkSp is Undo
  EXPECT_EQ(model().buffer().lines(), (std::vector<std::string>{"[ONE] first", "two"}));
}

TEST_F(KeysTest, InsertKeyTogglesOverwrite) {
  setLines({"abc"});
  QTest::keyClick(editor, Qt::Key_Insert);
  EXPECT_FALSE(model().insertMode());
  QTest::keyClicks(editor, "XY");
  EXPECT_EQ(model().buffer().lines().front(), "XYc");
}

TEST_F(KeysTest, ShiftedDigitRowReachesBookmarkKeys) {
  // X11 reports Shift+Ctrl+1 by its shifted symbol; the key table names the digit key.
  setLines({"a", "b", "c"});
  model().setCaretXY({1, 3});
  QTest::keyClick(editor, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  model().setCaretXY({1, 1});
  QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(model().caretY(), 3);
}

TEST_F(KeysTest, TypedTextGoesThroughTheCodePage) {
  setLines({""});
  QTest::keyClicks(editor, "a1 !");
  // Keys of other layouts: the key code says nothing, the text is the character.
  for (const char *typed : {"é", "€", "ж", "😀"})
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUtf8(typed), Qt::NoModifier);
  EXPECT_EQ(model().buffer().lines().front(), "a1 !\xE9\x80??");
}

TEST_F(KeysTest, InputMethodCommitTypesEachCharacter) {
  setLines({"[A] "});
  model().setCaretXY({5, 1});
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("Grüße 日本"));
  QApplication::sendEvent(editor, &commit);
  EXPECT_EQ(model().buffer().lines().front(), "[A] Gr\xFC\xDF" "e ??");
  CommandExecutor(model()).undo();
  EXPECT_EQ(model().buffer().lines().front(), "[A] ") << "the commit is a run of typed characters";
}

TEST_F(KeysTest, ControlCombinationsTypeNothing) {
  setLines({"abc"});
  QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(model().buffer().lines().front(), "abc");
  EXPECT_EQ(model().buffer().undoEntryCount(), 0);
}

TEST_F(KeysTest, TabMovesTheFocusAndInsertsNothing) {
  setLines({"abc"});
  auto *other = new QLineEdit(window.get());
  other->setGeometry(0, 330, 100, 20);
  other->show();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(model().buffer().lines().front(), "abc");
  EXPECT_TRUE(other->hasFocus());
  QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(model().buffer().lines().front(), "abc");
}

// The window's menu keys come first: Ctrl+Y is the window's Redo here, never the editor's
// delete-line row.
TEST(MenuKeysTest, WindowShortcutWinsOverTheKeyTable) {
  QMainWindow window;
  auto *editor = new TSynEdit(&window);
  window.setCentralWidget(editor);
  auto *redo = new QAction(QStringLiteral("Redo"), &window);
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  window.addAction(redo);
  QSignalSpy fired(redo, &QAction::triggered);
  window.resize(400, 300);
  window.show();
  QApplication::setActiveWindow(&window);
  editor->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  editor->model().buffer().setLines({"keep me", "and me"});

  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);

  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(editor->model().buffer().lines(), (std::vector<std::string>{"keep me", "and me"}));

  // A key that no action holds still reaches the key table.
  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->model().buffer().lines(), (std::vector<std::string>{"", "and me"}));
}

} // namespace
