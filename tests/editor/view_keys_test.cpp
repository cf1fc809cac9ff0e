// Keys and typing reach the model's commands through the key table; Tab and the window's menu
// keys are left to the window.
#include "view_fixture.h"
#include "model/CommandExecutor.h"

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
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[ONE] first", "two "}));

  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[ONE] first", "two", ""}));

  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier); // Alt+BkSp is Undo
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[ONE] first", "two"}));
}

TEST_F(KeysTest, InsertKeyTogglesOverwrite) {
  setLines({"abc"});
  QTest::keyClick(editor, Qt::Key_Insert);
  EXPECT_FALSE(model().insertMode());
  QTest::keyClicks(editor, "XY");
  EXPECT_EQ(linesOf(model().buffer()).front(), "XYc");
}

TEST_F(KeysTest, ShiftedDigitRowReachesBookmarkKeys) {
  // An event without a scan code: Shift+Ctrl+1 by its US symbol; the key table names the digit.
  setLines({"a", "b", "c"});
  model().setCaretXY({1, 3});
  QTest::keyClick(editor, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  model().setCaretXY({1, 1});
  QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(model().caretY(), 3);
}

// The bookmark keys are the digit row's keys, whatever the layout types on them. Each event
// carries what X11 reports: the layout's symbol as the key and the key's place as the scan
// code (XKB keycodes 10 to 19 for the keys 1 to 9 and 0).
TEST_F(KeysTest, BookmarkKeysFollowThePlaceOfTheKeyInEveryLayout) {
  struct Layout {
    const char *name;
    int plain[10];   // the keys 1 to 9 and 0, typed with Ctrl
    int shifted[10]; // the same with Shift+Ctrl
  } layouts[] = {
      {"US",
       {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0},
       {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_AsciiCircum,
        Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft, Qt::Key_ParenRight}},
      {"German",
       {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0},
       {Qt::Key_Exclam, Qt::Key_QuoteDbl, Qt::Key_section, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_Ampersand,
        Qt::Key_Slash, Qt::Key_ParenLeft, Qt::Key_ParenRight, Qt::Key_Equal}},
      {"French",
       {Qt::Key_Ampersand, Qt::Key_Eacute, Qt::Key_QuoteDbl, Qt::Key_Apostrophe, Qt::Key_ParenLeft, Qt::Key_Minus,
        Qt::Key_Egrave, Qt::Key_Underscore, Qt::Key_Ccedilla, Qt::Key_Agrave},
       {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0}},
  };
  constexpr quint32 kKeycodeOfKey1 = 10;
  auto press = [this](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
    QApplication::sendEvent(editor, &event);
  };
  for (const Layout &layout : layouts) {
    SCOPED_TRACE(layout.name);
    setLines(std::vector<std::string>(11, "line"));
    // Bookmark d on line d + 1 (the key 0 is the row's last key).
    for (int place = 0; place < 10; ++place) {
      const int digit = (place + 1) % 10;
      model().setCaretXY({1, digit + 1});
      press(layout.shifted[place], Qt::ControlModifier | Qt::ShiftModifier, kKeycodeOfKey1 + quint32(place));
    }
    for (int place = 0; place < 10; ++place) {
      const int digit = (place + 1) % 10;
      model().setCaretXY({3, 11});
      press(layout.plain[place], Qt::ControlModifier, kKeycodeOfKey1 + quint32(place));
      EXPECT_EQ(model().caretY(), digit + 1) << "bookmark " << digit;
    }
    EXPECT_EQ(linesOf(model().buffer()), std::vector<std::string>(11, "line")) << "no key typed anything";
  }
}

// Keys with a code of their own keep it: a scan code in the digit row's range from a platform
// that numbers keys otherwise does not turn Tab or a letter into a digit.
TEST_F(KeysTest, NamedKeysKeepTheirCodeWhateverTheScanCode) {
  setLines({"abc"});
  model().setCaretXY({1, 1});
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier, 15, 0, 0);
  QApplication::sendEvent(editor, &end);
  EXPECT_EQ(model().caretX(), 4);
  model().setCaretXY({2, 1});
  QKeyEvent deleteToEnd(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, 17, 0, 0);
  QApplication::sendEvent(editor, &deleteToEnd);
  EXPECT_EQ(linesOf(model().buffer()).front(), "a") << "Shift+Ctrl+Y, not Shift+Ctrl+8";
}

TEST_F(KeysTest, TypedTextGoesThroughTheCodePage) {
  setLines({""});
  QTest::keyClicks(editor, "a1 !");
  // Keys of other layouts: the key code says nothing, the text is the character.
  for (const char *typed : {"é", "€", "ж", "😀"})
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUtf8(typed), Qt::NoModifier);
  EXPECT_EQ(linesOf(model().buffer()).front(), "a1 !\xE9\x80") << "what the code page lacks is typed as nothing";
}

TEST_F(KeysTest, InputMethodCommitTypesEachCharacter) {
  setLines({"[A] "});
  model().setCaretXY({5, 1});
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("Grüße 日本"));
  QApplication::sendEvent(editor, &commit);
  EXPECT_EQ(linesOf(model().buffer()).front(), "[A] Gr\xFC\xDF" "e ");
  CommandExecutor(model()).undo();
  EXPECT_EQ(linesOf(model().buffer()).front(), "[A] ") << "the commit is a run of typed characters";
}

TEST_F(KeysTest, ControlCombinationsTypeNothing) {
  setLines({"abc"});
  QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(linesOf(model().buffer()).front(), "abc");
  EXPECT_FALSE(model().buffer().canUndo());
}

TEST_F(KeysTest, TabMovesTheFocusAndInsertsNothing) {
  setLines({"abc"});
  auto *other = new QLineEdit(window.get());
  other->setGeometry(0, 330, 100, 20);
  other->show();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(linesOf(model().buffer()).front(), "abc");
  EXPECT_TRUE(other->hasFocus());
  QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(linesOf(model().buffer()).front(), "abc");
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
  EXPECT_EQ(linesOf(editor->model().buffer()), (std::vector<std::string>{"keep me", "and me"}));

  // A key that no action holds still reaches the key table.
  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(linesOf(editor->model().buffer()), (std::vector<std::string>{"", "and me"}));
}

} // namespace
