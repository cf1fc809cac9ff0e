// Copy and paste through the application's real clipboard: plain text for other programs, the
// private format that carries the selection mode between editors, and text from elsewhere.
#include "view_fixture.h"

#include "model/ClipboardFormat.h"

#include <QMimeData>

#include <stdexcept>

namespace {

class ClipboardTest : public ViewTest {
protected:
  static QByteArray privateData() {
    return QApplication::clipboard()->mimeData()->data(QString::fromLatin1("SynEdit Control Block Type"));
  }
  static QString plainText() { return QApplication::clipboard()->text(); }

  void select(BufferCoord from, BufferCoord to, SelectionMode mode) {
    model().setSelectionMode(mode);
    model().setSelection(from, to);
  }
};

TEST_F(ClipboardTest, NormalSelectionRoundTrip) {
  setLines({"[A] caf\xE9", "[B] two", "[C] three"});
  select({5, 1}, {4, 2}, SelectionMode::Normal);
  QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier); // Ctrl+Ins copies

  EXPECT_EQ(plainText(), QString::fromUtf8("café\n[B]"));
  EXPECT_EQ(privateData(), QByteArray("\x00" "caf\xE9\r\n[B]\x00", 11));

  model().setCaretXY({5, 3});
  QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier); // Shift+Ins pastes
  EXPECT_EQ(linesOf(model().buffer())[2], "[C] caf\xE9");
  EXPECT_EQ(linesOf(model().buffer())[3], "[B]three");
  EXPECT_EQ(model().caretXY(), (BufferCoord{4, 4}));
}

TEST_F(ClipboardTest, ColumnSelectionRoundTrip) {
  setLines({"abcdef", "ghijkl", "mnopqr"});
  select({2, 1}, {4, 2}, SelectionMode::Column);
  CommandExecutor(model()).copyToClipboard();

  EXPECT_EQ(plainText(), QStringLiteral("bc\nhi"));
  EXPECT_EQ(privateData(), QByteArray("\x01" "bc\r\nhi\x00", 8));

  // Pasted in its mode: as a column, whatever mode the editor is in now.
  select({1, 1}, {1, 1}, SelectionMode::Normal);
  model().setCaretXY({1, 2});
  CommandExecutor(model()).pasteFromClipboard();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"abcdef", "bcghijkl", "himnopqr"}));
}

TEST_F(ClipboardTest, LineSelectionRoundTrip) {
  setLines({"one", "two", "three"});
  select({2, 1}, {1, 2}, SelectionMode::Line);
  CommandExecutor(model()).copyToClipboard();

  EXPECT_EQ(plainText(), QStringLiteral("one\ntwo\n"));
  EXPECT_EQ(privateData(), QByteArray("\x02" "one\r\ntwo\r\n\x00", 12));

  model().setSelectionMode(SelectionMode::Normal);
  model().setCaretXY({3, 3});
  CommandExecutor(model()).pasteFromClipboard();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"one", "two", "one", "two", "three"}));
}

// Text copied in another program: plain text only, through the code page, "?" for what it
// cannot hold, and either line break.
TEST_F(ClipboardTest, ForeignPlainTextIsPastedAsCodePageText) {
  setLines({"[A] "});
  model().setCaretXY({5, 1});
  QApplication::clipboard()->setText(QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xD0\xB6\r\nx\ny"));
  CommandExecutor(model()).pasteFromClipboard();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A] \xE4\x80?", "x", "y"}));
}

TEST_F(ClipboardTest, UnreadablePrivateFormatFailsWithTheEditorsMessage) {
  setLines({"keep"});
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(kBlockTypeFormatName), QByteArray());
  data->setText(QStringLiteral("plain"));
  QApplication::clipboard()->setMimeData(data);
  try {
    CommandExecutor(model()).pasteFromClipboard();
    FAIL() << "an unreadable private format must not paste";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Clipboard paste operation failed.");
  }
  EXPECT_EQ(linesOf(model().buffer()).front(), "keep");
}

TEST_F(ClipboardTest, EmptySelectionLeavesTheClipboardAlone) {
  setLines({"text"});
  QApplication::clipboard()->setText(QStringLiteral("before"));
  CommandExecutor(model()).copyToClipboard();
  EXPECT_EQ(plainText(), QStringLiteral("before"));
}

// An empty document through the keys and the real clipboard: Line mode, Select all, Cut,
// Shift+Right, Paste brings every line back; then a block past the end of the emptied text,
// in each mode, takes every editing key and the view paints it.
TEST_F(ClipboardTest, EmptyDocumentTakesEveryEditingKeyInEveryMode) {
  const std::vector<std::string> table{"[A] one", "[B] two", "[C] three"};
  setLines(table);
  const auto shiftCtrl = Qt::ControlModifier | Qt::ShiftModifier;
  QTest::keyClick(editor, Qt::Key_L, shiftCtrl);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(linesOf(model().buffer()).empty());
  QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(linesOf(model().buffer()), table);
  EXPECT_EQ(plainText(), QStringLiteral("[A] one\n[B] two\n[C] three\n"));

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } edits[] = {
      {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier},
      {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Q, Qt::NoModifier},
      {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_I, shiftCtrl}, {Qt::Key_U, shiftCtrl},
      {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Y, Qt::ControlModifier},
  };
  for (const Qt::Key modeKey : {Qt::Key_N, Qt::Key_C, Qt::Key_L})
    for (const auto &edit : edits) {
      SCOPED_TRACE("mode key " + std::to_string(modeKey) + ", key " + std::to_string(edit.key));
      model().buffer().clear();
      QTest::keyClick(editor, modeKey, shiftCtrl);
      for (int i = 0; i < 3; ++i) QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
      QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
      ASSERT_TRUE(model().selAvail());
      QTest::keyClick(editor, edit.key, edit.modifiers);
      const std::vector<std::string> after = linesOf(model().buffer());
      static_cast<void>(editor->grab()); // paints the text and the selection left by the key
      QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(linesOf(model().buffer()).empty());
      QTest::keyClick(editor, Qt::Key_Z, shiftCtrl);
      EXPECT_EQ(linesOf(model().buffer()), after);
    }
  EXPECT_EQ(plainText(), QStringLiteral("[A] one\n[B] two\n[C] three\n"));
}

} // namespace
