// The editing and search commands, the menu keys, and the check results panel.

#include "WindowFixture.h"

#include "Kestobtn.h"
#include "TSynEdit.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace ctl;

using EditingCommands = WindowFixture;

namespace {

BufferCoord caret(const EditorModel &m) { return m.caretXY(); }

} // namespace

TEST_F(EditingCommands, FindDialogOptionsBecomeSearchOptions) {
  model().buffer().setLines({"[A] abab", "[B] ABAB", "[C] ab_x abx"});
  form->FindDialog1->setFindText("ab");
  form->FindDialog1->setOptions(frDown);
  form->FindDialog1->findNextButton()->click();
  EXPECT_EQ(model().selText(), "ab");
  EXPECT_EQ(caret(model()), (BufferCoord{7, 1}));

  // Match case skips the upper-case line; whole word takes "ab" only between non-letters.
  form->FindDialog1->setOptions(frDown | frMatchCase | frWholeWord);
  form->FindDialog1->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{7, 3}));

  // Up: the caret goes to the first character of what was found.
  form->FindDialog1->setOptions(0);
  form->FindDialog1->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{5, 3}));
  EXPECT_EQ(model().selText(), "ab");
}

TEST_F(EditingCommands, FindNextAlwaysUsesTheFindDialog) {
  model().buffer().setLines({"[A] one two one two"});
  form->Findnext1->trigger(); // no search yet: the empty text finds nothing
  EXPECT_FALSE(model().selAvail());

  form->ReplaceDialog1->setFindText("two");
  form->ReplaceDialog1->findNextButton()->click();
  EXPECT_EQ(caret(model()), (BufferCoord{12, 1}));
  form->Findnext1->trigger(); // the Find dialog's text is still empty
  EXPECT_EQ(caret(model()), (BufferCoord{12, 1}));

  form->FindDialog1->setFindText("one");
  form->Findnext1->trigger();
  EXPECT_EQ(caret(model()), (BufferCoord{16, 1}));
  form->Findnext1->trigger(); // no wrap-around: the last occurrence stays selected
  EXPECT_EQ(caret(model()), (BufferCoord{16, 1}));
  EXPECT_EQ(model().selText(), "one");
}

TEST_F(EditingCommands, ReplaceAndReplaceAllFromTheCaret) {
  model().buffer().setLines({"[A] a a", "[B] a"});
  model().setCaretXY({6, 1});
  form->ReplaceDialog1->setFindText("a");
  form->ReplaceDialog1->setReplaceText("aa");
  form->ReplaceDialog1->replaceButton()->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] a aa", "[B] a"}));
  form->ReplaceDialog1->replaceAllButton()->click();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] a aa", "[B] aa"}));
  form->undobutton->trigger();
  EXPECT_EQ(lines()[1], "[B] a");
  form->redobutton->trigger();
  EXPECT_EQ(lines()[1], "[B] aa");
}

TEST_F(EditingCommands, ClipboardCommandsGoThroughTheEditor) {
  model().buffer().setLines({"[A] one", "[B] two"});
  form->selectall1->trigger();
  form->copy_->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "[A] one\n[B] two");
  form->EditCutItem->trigger();
  EXPECT_EQ(lines(), std::vector<std::string>{""});
  form->paste->trigger();
  form->EditPasteItem->trigger();
  EXPECT_EQ(lines(), (std::vector<std::string>{"[A] one", "[B] two[A] one", "[B] two"}));
}

// Ω and 日 have no byte in windows-1252, € and é have: a paste, a drop or an input-method
// commit of this text inserts two "?" and warns once, and Undo takes the insertion back.
TEST_F(EditingCommands, CharactersTheCodePageCannotHoldBecomeQuestionMarksWithOneWarning) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QWidget *view = form->editor->viewport();
  const auto insert = [&](const QString &text, const std::string &how) {
    if (how == "paste button") {
      QApplication::clipboard()->setText(text);
      form->paste->trigger();
    } else if (how == "Shift+Ins") {
      QApplication::clipboard()->setText(text);
      QTest::keyClick(form->editor, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == "drop") {
      QMimeData data;
      data.setText(text);
      const QPoint at = form->editor->cellRect(model().caretXY()).center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &drop);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(form->editor, &commit);
    }
  };
  for (const std::string how : {"paste button", "Shift+Ins", "drop", "input method"}) {
    SCOPED_TRACE(how);
    for (const bool lossy : {true, false}) {
      model().buffer().setLines({"[A] "});
      model().setCaretXY({5, 1});
      warningsShown.clear();
      insert(lossy ? QString::fromUtf8("Ω€é日") : QString::fromUtf8("€é"), how);
      QApplication::processEvents(); // the warning comes once the insertion has ended
      if (!lossy) {
        EXPECT_EQ(lines(), std::vector<std::string>{"[A] \x80\xe9"});
        EXPECT_TRUE(warningsShown.isEmpty());
        continue;
      }
      EXPECT_EQ(lines(), std::vector<std::string>{"[A] ?\x80\xe9?"});
      ASSERT_EQ(warningsShown.size(), 1);
      EXPECT_TRUE(warningsShown[0].startsWith("2 characters of the inserted text"))
          << warningsShown[0].toStdString();
      form->undobutton->trigger();
      EXPECT_EQ(lines(), std::vector<std::string>{"[A] "});
    }
  }
}

TEST_F(EditingCommands, MenuKeysWinOverTheEditor) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->editor->setFocus();
  model().buffer().setLines({"[A] one", "[B] two"});
  model().setCaretXY({1, 1});

  QTest::keyClick(form->editor, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(openAsked, 1);

  edit("x");
  QTest::keyClick(form->editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(lines()[0], "[A] one");
  QTest::keyClick(form->editor, Qt::Key_Y, Qt::ControlModifier); // Redo, not delete line
  EXPECT_EQ(lines(), (std::vector<std::string>{"x[A] one", "[B] two"}));

  // Whichever control has the focus, the menu takes its keys.
  form->erroroutput->show();
  for (QWidget *focus :
       {static_cast<QWidget *>(form->errlist), static_cast<QWidget *>(form->Kestobtn1)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    model().setCaretXY({1, 1});
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model().selText(), "x[A] one\n[B] two");
  }

  QTest::keyClick(form->editor, Qt::Key_F1);
  EXPECT_EQ(aboutShown.size(), 1);
  QTest::keyClick(form->editor, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form->FindDialog1->isVisible());
  form->FindDialog1->close();
}

TEST_F(EditingCommands, CheckFillsThePanelAndCloseHidesIt) {
  model().buffer().setLines({"[A] a", "", "[ABCDEFG] x"});
  form->syncheck->trigger();
  EXPECT_TRUE(form->erroroutput->isVisibleTo(form.get()));
  EXPECT_EQ(messages(), QStringList({
                            "there is a empty line and i want you to delete it, line number: 1",
                            "key name is not inside [ ] or empty key name, line number: 1",
                            "no text, line number: 1",
                            "last key name length exceeds 6 chars, line number: 2",
                        }));
  // Every message row is 13 pixels high.
  for (int row : {0, 3}) EXPECT_EQ(form->errlist->visualItemRect(form->errlist->item(row)).height(), 13);
  EXPECT_FALSE(model().readOnly());

  // A passing check leaves the panel shown and empty; the close button hides it.
  model().buffer().setLines({"[A] a"});
  form->syncheck->trigger();
  EXPECT_TRUE(form->erroroutput->isVisibleTo(form.get()));
  EXPECT_TRUE(messages().isEmpty());
  form->Kestobtn1->OnClick(form->Kestobtn1);
  EXPECT_FALSE(form->erroroutput->isVisibleTo(form.get()));
}

TEST_F(EditingCommands, TabMovesFromTheEditorThroughThePanel) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->editor->setFocus();
  QTest::keyClick(form->editor, Qt::Key_Tab); // the panel is hidden: the editor keeps the focus
  EXPECT_TRUE(form->editor->hasFocus());
  form->erroroutput->show();
  QTest::keyClick(form->editor, Qt::Key_Tab);
  EXPECT_TRUE(form->errlist->hasFocus());
  QTest::keyClick(form->errlist, Qt::Key_Tab);
  EXPECT_TRUE(form->Kestobtn1->hasFocus());
  EXPECT_EQ(lines(), openingText());
}

TEST_F(EditingCommands, CloseButtonByKeyboard) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({""});
  form->syncheck->trigger();
  form->Kestobtn1->setFocus();
  QTest::keyClick(form->Kestobtn1, Qt::Key_Space);
  EXPECT_FALSE(form->erroroutput->isVisible());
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
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    model().buffer().setLines(std::vector<std::string>(doc.begin(), doc.begin() + c.lineCount));
    model().setCaretXY({5, 1});
    form->errlist->clear();
    form->errlist->addItem(QString::fromLatin1(c.message));
    form->erroroutput->show();
    form->errlist->setFocus();
    const QRect item = form->errlist->visualItemRect(form->errlist->item(0));
    QTest::mouseClick(form->errlist->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(caret(model()), c.expected);
    EXPECT_EQ(form->errlist->currentRow(), 0);
    EXPECT_TRUE(form->editor->hasFocus());
  }
}

TEST_F(EditingCommands, MessageChosenByKeyboardMovesTheCaret) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({"[A] a", "", "[C] c"});
  form->syncheck->trigger();
  form->errlist->setFocus();
  QTest::keyClick(form->errlist, Qt::Key_Down);
  EXPECT_EQ(caret(model()), (BufferCoord{1, 2}));
  EXPECT_TRUE(form->editor->hasFocus());
}

// Every way of choosing a message leaves the keyboard focus in the editor, so that typing
// goes on at the line the message names.
TEST_F(EditingCommands, EveryJumpLeavesTheFocusInTheEditor) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  model().buffer().setLines({"[A] a", "", "[C] c"});
  form->syncheck->trigger();
  const QRect first = form->errlist->visualItemRect(form->errlist->item(0));
  struct Case {
    const char *how;
    std::function<void()> choose;
  } cases[] = {
      {"click", [&] { QTest::mouseClick(form->errlist->viewport(), Qt::LeftButton, {}, first.center()); }},
      {"double click",
       [&] { QTest::mouseDClick(form->errlist->viewport(), Qt::LeftButton, {}, first.center()); }},
      {"Enter on the chosen message", [&] { QTest::keyClick(form->errlist, Qt::Key_Return); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    model().setCaretXY({3, 3});
    form->errlist->setCurrentRow(0);
    form->errlist->setFocus();
    c.choose();
    EXPECT_EQ(caret(model()), (BufferCoord{1, 2}));
    EXPECT_TRUE(form->editor->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "t");
    EXPECT_EQ(lines()[1], "t");
    model().buffer().setLines({"[A] a", "", "[C] c"});
  }
}

TEST_F(EditingCommands, MessageClickWithNothingSelectedDoesNothing) {
  model().buffer().setLines({"[A] a", "[B] b"});
  model().setCaretXY({3, 2});
  form->errlist->addItem("no text, line number: 0");
  form->errlist->setCurrentRow(-1);
  form->errlistClick();
  form->errlist->setCurrentRow(0, QItemSelectionModel::NoUpdate); // current, not selected
  form->errlistClick();
  EXPECT_EQ(caret(model()), (BufferCoord{3, 2}));
  EXPECT_TRUE(errorBoxes.isEmpty());
}
