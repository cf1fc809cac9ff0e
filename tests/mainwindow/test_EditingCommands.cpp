// The editing and search commands, the menu keys, and the check results panel.

#include "WindowFixture.h"

#include "TSynEdit.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ctl;

using EditingCommands = WindowFixture;

namespace {

BufferCoord caret(const EditorModel &m) { return m.caretXY(); }

} // namespace

TEST_F(EditingCommands, FindDialogOptionsBecomeSearchOptions) {
  model().buffer().setLines({"[A] abab", "[B] ABAB", "[C] ab_x abx"});
  auto *find = component<TFindDialog>("FindDialog1");
  find->setFindText("ab");
  find->setOptions(frDown);
  find->findNextButton()->click();
  EXPECT_EQ(model().selText(), "ab");
  EXPECT_EQ(caret(model()), (BufferCoord{7, 1}));

  // Match case skips the upper-case line; whole word takes "ab" only between non-letters.
  find->setOptions(frDown | frMatchCase | frWholeWord);
  find->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{7, 3}));

  // Up: the caret goes to the first character of what was found.
  find->setOptions(0);
  find->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{5, 3}));
  EXPECT_EQ(model().selText(), "ab");
}

TEST_F(EditingCommands, FindNextAlwaysUsesTheFindDialog) {
  model().buffer().setLines({"[A] one two one two"});
  QAction *findNext = action("Findnext1");
  findNext->trigger(); // no search yet: the empty text finds nothing
  EXPECT_FALSE(model().selAvail());

  auto *replace = component<TReplaceDialog>("ReplaceDialog1");
  replace->setFindText("two");
  replace->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{12, 1}));
  findNext->trigger(); // the Find dialog's text is still empty
  EXPECT_EQ(caret(model()), (BufferCoord{12, 1}));

  component<TFindDialog>("FindDialog1")->setFindText("one");
  findNext->trigger();
  EXPECT_EQ(caret(model()), (BufferCoord{16, 1}));
  findNext->trigger(); // no wrap-around: the last occurrence stays selected
  EXPECT_EQ(caret(model()), (BufferCoord{16, 1}));
  EXPECT_EQ(model().selText(), "one");
}

TEST_F(EditingCommands, ReplaceAndReplaceAllFromTheCaret) {
  model().buffer().setLines({"[A] a a", "[B] a"});
  model().setCaretXY({6, 1});
  auto *replace = component<TReplaceDialog>("ReplaceDialog1");
  replace->setFindText("a");
  replace->setReplaceText("aa");
  replace->replaceButton()->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] a aa", "[B] a"}));
  replace->replaceAllButton()->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] a aa", "[B] aa"}));
  action("undobutton")->trigger();
  EXPECT_EQ(lines()[1], "[B] a");
  action("redobutton")->trigger();
  EXPECT_EQ(lines()[1], "[B] aa");
}

TEST_F(EditingCommands, ClipboardCommandsGoThroughTheEditor) {
  model().buffer().setLines({"[A] one", "[B] two"});
  action("selectall1")->trigger();
  action("copy_")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "[A] one\n[B] two");
  action("EditCutItem")->trigger();
  EXPECT_EQ(lines(), std::vector<std::string>{""});
  action("paste")->trigger();
  action("EditPasteItem")->trigger();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] one", "[B] two[A] one", "[B] two"}));
}

// Ω and 日 have no byte in windows-1252, € and é have: a paste or a drop of this text inserts
// two "?", an input method's commit nothing for them, and a notice says so once; Undo takes the
// insertion back.
TEST_F(EditingCommands, CharactersTheCodePageCannotHoldAreSaidOnceInANotice) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TSynEdit *synEdit = editor();
  QWidget *view = synEdit->viewport();
  const auto insert = [&](const QString &text, const std::string &how) {
    if (how == "paste button") {
      QApplication::clipboard()->setText(text);
      action("paste")->trigger();
    } else if (how == "Shift+Ins") {
      QApplication::clipboard()->setText(text);
      QTest::keyClick(synEdit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == "drop") {
      QMimeData data;
      data.setText(text);
      const QPoint at = synEdit->cellRect(model().caretXY()).center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &drop);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(synEdit, &commit);
    }
  };
  for (const std::string how : {"paste button", "Shift+Ins", "drop", "input method"}) {
    SCOPED_TRACE(how);
    for (const bool lossy : {true, false}) {
      model().buffer().setLines({"[A] "});
      model().setCaretXY({5, 1});
      QSignalSpy said(synEdit, &TSynEdit::charactersSubstituted);
      form->findChild<NoticeBar *>("notices")->dismiss(NoticeBar::Topic::Characters);
      insert(lossy ? QString::fromUtf8("Ω€é日") : QString::fromUtf8("€é"), how);
      QApplication::processEvents(); // the notice comes once the insertion has ended
      const QString shown = notice(NoticeBar::Topic::Characters);
      if (!lossy) {
        EXPECT_EQ(lines(), std::vector<std::string>{"[A] \x80\xe9"});
        EXPECT_TRUE(shown.isEmpty());
        continue;
      }
      EXPECT_EQ(said.count(), 1);
      const bool typed = how == "input method";
      EXPECT_EQ(lines(), std::vector<std::string>{typed ? "[A] \x80\xe9" : "[A] ?\x80\xe9?"});
      EXPECT_TRUE(shown.startsWith(QString::fromUtf8("2 characters (the first “Ω” (U+03A9))")) &&
                  shown.contains(typed ? "nothing was typed for them" : "became \"?\""))
          << shown.toStdString();
      EXPECT_TRUE(warningsShown.isEmpty()) << "a box was shown";
      action("undobutton")->trigger();
      EXPECT_EQ(lines(), std::vector<std::string>{"[A] "});
    }
  }
}

TEST_F(EditingCommands, MenuKeysWinOverTheEditor) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  TSynEdit *synEdit = editor();
  synEdit->setFocus();
  model().buffer().setLines({"[A] one", "[B] two"});
  model().setCaretXY({1, 1});

  QTest::keyClick(synEdit, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(openAsked, 1);

  edit("x");
  QTest::keyClick(synEdit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(lines()[0], "[A] one");
  QTest::keyClick(synEdit, Qt::Key_Y, Qt::ControlModifier); // Redo, not delete line
  EXPECT_EQ(lines(), (std::vector<std::string>{"x[A] one", "[B] two"}));

  // Whichever control has the focus, the menu takes its keys.
  component<QWidget>("erroroutput")->show();
  for (QWidget *focus : {static_cast<QWidget *>(errlist()), component<QWidget>("Kestobtn1")}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    model().setCaretXY({1, 1});
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model().selText(), "x[A] one\n[B] two");
  }

  QTest::keyClick(synEdit, Qt::Key_F1);
  EXPECT_EQ(aboutShown.size(), 1);
  QTest::keyClick(synEdit, Qt::Key_F, Qt::ControlModifier);
  auto *find = component<TFindDialog>("FindDialog1");
  EXPECT_TRUE(find->isVisible());
  find->close();
}

TEST_F(EditingCommands, CheckFillsThePanelAndCloseHidesIt) {
  auto *panel = component<QWidget>("erroroutput");
  model().buffer().setLines({"[A] a", "", "[ABCDEFG] x"});
  action("syncheck")->trigger();
  EXPECT_TRUE(panel->isVisibleTo(form.get()));
  EXPECT_EQ(messages(), QStringList({
                            "there is a empty line and i want you to delete it, line number: 1",
                            "key name is not inside [ ] or empty key name, line number: 1",
                            "no text, line number: 1",
                            "last key name length exceeds 6 chars, line number: 2",
                        }));
  // Every message row is 13 pixels high.
  for (int row : {0, 3}) EXPECT_EQ(errlist()->visualItemRect(errlist()->item(row)).height(), 13);
  EXPECT_FALSE(model().readOnly());

  // A passing check leaves the panel shown and empty; the close button hides it.
  model().buffer().setLines({"[A] a"});
  action("syncheck")->trigger();
  EXPECT_TRUE(panel->isVisibleTo(form.get()));
  EXPECT_TRUE(messages().isEmpty());
  // The button takes a click where the pointer is.
  auto *close = component<QWidget>("Kestobtn1");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QCursor::setPos(close->mapToGlobal(close->rect().center()));
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(EditingCommands, TabMovesFromTheEditorThroughThePanel) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  TSynEdit *synEdit = editor();
  synEdit->setFocus();
  QTest::keyClick(synEdit, Qt::Key_Tab); // the panel is hidden: the editor keeps the focus
  EXPECT_TRUE(synEdit->hasFocus());
  component<QWidget>("erroroutput")->show();
  QTest::keyClick(synEdit, Qt::Key_Tab);
  EXPECT_TRUE(errlist()->hasFocus());
  QTest::keyClick(errlist(), Qt::Key_Tab);
  EXPECT_TRUE(component<QWidget>("Kestobtn1")->hasFocus());
  EXPECT_EQ(lines(), openingText());
}

TEST_F(EditingCommands, CloseButtonByKeyboard) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({""});
  action("syncheck")->trigger();
  auto *close = component<QWidget>("Kestobtn1");
  close->setFocus();
  QTest::keyClick(close, Qt::Key_Space);
  EXPECT_FALSE(component<QWidget>("erroroutput")->isVisible());
}

TEST_F(EditingCommands, MessageClickMovesTheCaretToItsLine) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const std::vector<std::string> doc(30, "[A] text");
  struct Case {
    const char *message;
    int lineCount;
    BufferCoord expected;
  } cases[] = {
      {"no text, line number: 0", 30, {1, 1}},
      {"no text, line number: 17", 30, {1, 18}},
      {"no text, line number: 29", 10, {1, 10}}, // lines deleted since the check
      {"no text, line number: 4", 0, {1, 1}},
  };
  QListWidget *list = errlist();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    model().buffer().setLines(std::vector<std::string>(doc.begin(), doc.begin() + c.lineCount));
    model().setCaretXY({5, 1});
    list->clear();
    list->addItem(QString::fromLatin1(c.message));
    component<QWidget>("erroroutput")->show();
    list->setFocus();
    const QRect item = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(caret(model()), c.expected);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(editor()->hasFocus());
  }
}

// The keys that move through the list browse it: the caret follows to each message's line and
// the editor scrolls to show it, while the keys stay in the list for the next message.
TEST_F(EditingCommands, BrowsingMessagesByKeyboardKeepsTheFocusInTheList) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Every fifth line of 400 is empty: messages down to the last line, far below the first screen.
  std::vector<std::string> doc(400, "[A] a");
  for (std::size_t i = 4; i < doc.size(); i += 5) doc[i].clear();
  model().buffer().setLines(doc);
  action("syncheck")->trigger();
  QListWidget *list = errlist();
  ASSERT_GT(list->count(), 80);
  list->setFocus();
  const auto lineOf = [&](int row) { return list->item(row)->text().section(':', -1).trimmed().toInt() + 1; };
  struct Case {
    const char *key;
    Qt::Key code;
  } cases[] = {
      {"Down", Qt::Key_Down}, {"Down", Qt::Key_Down}, {"End", Qt::Key_End},       {"Up", Qt::Key_Up},
      {"Page Up", Qt::Key_PageUp}, {"Home", Qt::Key_Home}, {"Page Down", Qt::Key_PageDown},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    const int before = list->currentRow();
    QTest::keyClick(list, c.code);
    ASSERT_NE(list->currentRow(), before) << "the key moved nowhere";
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(caret(model()), (BufferCoord{1, lineOf(list->currentRow())}));
    EXPECT_GE(model().caretY(), model().topLine());
    EXPECT_LT(model().caretY(), model().topLine() + model().linesInWindow());
  }
  EXPECT_EQ(lines(), doc) << "no key reached the text";
  // Enter then takes the keys to the line the browsing ended on.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(editor()->hasFocus());
  EXPECT_EQ(caret(model()), (BufferCoord{1, lineOf(list->currentRow())}));
}

// Every way of choosing a message leaves the keyboard focus in the editor, so that typing
// goes on at the line the message names.
TEST_F(EditingCommands, EveryJumpLeavesTheFocusInTheEditor) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({"[A] a", "", "[C] c"});
  action("syncheck")->trigger();
  QListWidget *list = errlist();
  const QRect first = list->visualItemRect(list->item(0));
  struct Case {
    const char *how;
    std::function<void()> choose;
  } cases[] = {
      {"click", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center()); }},
      {"double click", [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center()); }},
      {"Enter on the chosen message", [&] { QTest::keyClick(list, Qt::Key_Return); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    model().setCaretXY({3, 3});
    list->setCurrentRow(0);
    list->setFocus();
    c.choose();
    EXPECT_EQ(caret(model()), (BufferCoord{1, 2}));
    EXPECT_TRUE(editor()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "t");
    EXPECT_EQ(lines()[1], "t");
    model().buffer().setLines({"[A] a", "", "[C] c"});
  }
}

// A message chosen with no message selected goes nowhere: a Ctrl+click takes the selection off
// the message it clicks, and Enter may fall on a message that is current but not selected.
TEST_F(EditingCommands, MessageChosenWithNothingSelectedDoesNothing) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({"[A] a", "[B] b"});
  QListWidget *list = errlist();
  list->addItem("no text, line number: 0");
  component<QWidget>("erroroutput")->show();
  const QPoint onMessage = list->visualItemRect(list->item(0)).center();
  struct Case {
    const char *how;
    std::function<void()> choose;
  } cases[] = {
      {"Ctrl+click on the selected message",
       [&] {
         list->setCurrentRow(0);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, onMessage);
       }},
      {"Enter on a message that is current, not selected",
       [&] {
         // Taking the keys selects the current message and shows its line; the selection is
         // cleared and the caret put back after that.
         list->setFocus();
         list->setCurrentRow(0, QItemSelectionModel::Clear);
         model().setCaretXY({3, 2});
         QTest::keyClick(list, Qt::Key_Return);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    editor()->setFocus();
    model().setCaretXY({3, 2});
    c.choose();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_EQ(caret(model()), (BufferCoord{3, 2}));
  }
  EXPECT_TRUE(errorBoxes.isEmpty());
}

// Tab into the check results makes the first message current and selected and shows its line,
// so that a screen reader reads it at once; the first Down then goes to the second message.
// Coming back keeps the message reached.
TEST_F(EditingCommands, EnteringTheResultsMakesAMessageCurrent) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({"[A] a", "", "[B] b", ""});
  action("syncheck")->trigger();
  QListWidget *list = errlist();
  ASSERT_GE(list->count(), 2);
  editor()->setFocus();
  model().setCaretXY({3, 1});
  QTest::keyClick(editor(), Qt::Key_Tab);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(list->item(0)->isSelected());
  EXPECT_EQ(model().caretXY(), (BufferCoord{1, 2})) << "the first message's line";
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), 1);

  QTest::keyClick(list, Qt::Key_Tab);
  QTest::keyClick(component<QWidget>("Kestobtn1"), Qt::Key_Backtab);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_TRUE(list->item(1)->isSelected());
}
