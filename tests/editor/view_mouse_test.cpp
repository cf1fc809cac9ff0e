// The mouse places the caret and selects; dropped text is inserted where it is dropped.
#include "view_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QDrag>
#include <QUrl>

namespace {

using MouseTest = ViewTest;

TEST_F(MouseTest, ClickPlacesTheCaretAlsoPastTheEndOfALine) {
  setLines({"[A] short", "\tx", "third"});
  struct Case {
    QPoint point;
    BufferCoord expected;
  };
  // Points are built from the editor's own cell sizes, so the cases hold for whatever font the
  // platform gives.
  const int cw = editor->charWidth();
  const int lh = editor->lineHeight();
  const Case cases[] = {
      {QPoint(0, lh / 2), {1, 1}},
      {QPoint(3 * cw + 1, lh / 2), {4, 1}},          // left half of a cell: before it
      {QPoint(3 * cw + cw - 1, lh / 2), {5, 1}},     // right half: after it
      {QPoint(30 * cw, 2 * lh + lh / 2), {31, 3}},   // far past the end of "third"
      {QPoint(8 * cw, lh + lh / 2), {2, 2}},         // the tab fills screen columns 1 to 8
      {QPoint(40 * cw, 10 * lh), {41, 3}},           // below the text: the last line
  };
  for (const Case &c : cases) {
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, c.point);
    EXPECT_EQ(model().caretXY(), c.expected) << "click at " << c.point.x() << "," << c.point.y();
    EXPECT_FALSE(model().selAvail());
  }
}

TEST_F(MouseTest, DragSelectsAndShiftClickExtends) {
  setLines({"alpha beta", "gamma delta"});
  QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint({2, 1}));
  QTest::mouseMove(viewport(), cellPoint({4, 2}));
  QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint({4, 2}));
  EXPECT_EQ(model().selText(), "lpha beta\ngam");

  // Shift keeps the anchor the drag left at {2, 1} and moves just the other end, to before column
  // 7, which adds "ma ".
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, cellPoint({7, 2}));
  EXPECT_EQ(model().selText(), "lpha beta\ngamma ");
  EXPECT_EQ(model().caretXY(), (BufferCoord{7, 2}));
}

TEST_F(MouseTest, DraggingPastTheViewScrollsIt) {
  setLines(std::vector<std::string>(200, "line"));
  const int rows = model().linesInWindow();
  QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint({1, 1}));
  // Two pixels below the last full row is row rows + 1, so the caret lands on that line and the
  // view must scroll by one to show it.
  QTest::mouseMove(viewport(), QPoint(2 * editor->charWidth(), rows * editor->lineHeight() + 2));
  EXPECT_EQ(model().caretY(), rows + 1);
  EXPECT_EQ(model().topLine(), 2);
  // The release is far from the last move, at the top left corner; the anchor must still be where
  // the press put it, though that line has scrolled out of view.
  QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  EXPECT_EQ(model().blockBegin(), (BufferCoord{1, 1}));
}

TEST_F(MouseTest, DoubleClickSelectsAWord) {
  setLines({"[KEY] some words"});
  // Column 9 is the "m" in the middle of "some" (columns 7 to 10), so the selection has to grow
  // both ways and stop at the blanks.
  QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint({9, 1}));
  EXPECT_EQ(model().selText(), "some");
}

TEST_F(MouseTest, ClickInsideTheSelectionWithoutDraggingPlacesTheCaret) {
  setLines({"alpha beta"});
  model().setSelection({1, 1}, {6, 1});
  // A press inside a selection may be the start of a drag, as the DragTest cases show; without
  // movement the click must drop the selection and place the caret as usual.
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint({3, 1}));
  EXPECT_FALSE(model().selAvail());
  EXPECT_EQ(model().caretXY(), (BufferCoord{3, 1}));
}

// A drop from another program: its plain text goes in where it lands, as code-page bytes.
TEST_F(MouseTest, DroppedTextIsInsertedAtTheDropPoint) {
  setLines({"[A] one", "[B] two"});
  QMimeData data;
  // One character of each kind: ä becomes E4, € becomes 80, and ж, which the code page lacks,
  // becomes "?". The \r\n must split the line without leaving a \r behind, so "two" ends up after
  // "next".
  data.setText(QString::fromUtf8("ä€ж\r\nnext"));
  QDragEnterEvent enter(cellPoint({5, 2}), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport(), &enter);
  // Qt creates drag events as ignored, so being accepted means a handler took it.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(cellPoint({5, 2})), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A] one", "[B] \xE4\x80?", "nexttwo"}));
  CommandExecutor(model()).undo();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A] one", "[B] two"})) << "one undo takes the drop back";
}

// Files dropped on the editor are for the window to open: here a window that takes every drag
// that reaches it.
class FileDropWindow : public QWidget {
public:
  int filesDropped = 0;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent *event) override {
    // Counts URLs rather than events, so a drop delivered twice would show as 2.
    filesDropped += static_cast<int>(event->mimeData()->urls().size());
    event->acceptProposedAction();
  }
};

TEST(FileDropTest, DroppedFilesGoOnToTheWindow) {
  FileDropWindow window;
  // QApplication offers a refused drag enter to the parent widgets, but skips those that do not
  // accept drops; without this the window would never see the drag.
  window.setAcceptDrops(true);
  auto *editor = new TSynEdit(&window);
  editor->setGeometry(0, 0, 300, 200);
  window.resize(300, 200);
  window.show();
  editor->model().buffer().setLines({"text"});
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/table.jmq"))});
  // The same path is also present as plain text, so an editor that looked for text alone would
  // insert it. The URLs have to decide.
  files.setText(QStringLiteral("/tmp/table.jmq"));
  const QPoint at(10, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &drop);
  EXPECT_EQ(window.filesDropped, 1);
  EXPECT_EQ(linesOf(editor->model().buffer()).front(), "text");
}

TEST_F(MouseTest, ReadOnlyEditorTakesNoDrop) {
  setLines({"text"});
  QMimeData text;
  text.setText(QStringLiteral("x"));
  // The refusal is expected at the enter already, so no drop follows.
  model().setReadOnly(true);
  QDragEnterEvent enterText(cellPoint({1, 1}), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport(), &enterText);
  EXPECT_FALSE(enterText.isAccepted());
  EXPECT_EQ(linesOf(model().buffer()).front(), "text");
}

} // namespace

namespace {

// The offscreen platform cannot drag, so a runner plays the drag: the events a drop on the view
// brings, or a target elsewhere that takes the text.
class DragTest : public ViewTest {
protected:
  // Only installs the runner; call it before pressAndDrag, which sets the drag off. The target and
  // modifiers are captured by value because the lambda runs after this method has returned.
  void dragSelectionTo(BufferCoord to, Qt::KeyboardModifiers modifiers) {
    editor->setDragRunner([=, this](QDrag &drag) {
      const QPoint point = cellPoint(to);
      QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, modifiers);
      QApplication::sendEvent(viewport(), &enter);
      QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, modifiers);
      QApplication::sendEvent(viewport(), &move);
      QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, modifiers);
      QApplication::sendEvent(viewport(), &drop);
      // Stands for the result of a finished drag: a drop nobody accepted counts as IgnoreAction.
      return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
  }

  // Start inside the selection, or the gesture selects text instead of dragging it. The move goes
  // just beyond Qt's start distance, since a shorter one still counts as a click.
  void pressAndDrag(BufferCoord from) {
    const QPoint start = cellPoint(from);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(viewport(), start + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, start);
  }
};

TEST_F(DragTest, DraggingTheSelectionMovesItAsOneChange) {
  setLines({"[A] one two", "[B] three"});
  model().setSelection({5, 1}, {8, 1}); // "one"
  dragSelectionTo({5, 2}, Qt::NoModifier);
  pressAndDrag({6, 1});
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A]  two", "[B] onethree"}));
  CommandExecutor(model()).undo();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A] one two", "[B] three"}));
}

TEST_F(DragTest, CtrlDragCopiesTheSelection) {
  setLines({"[A] one two", "[B] three"});
  model().setSelection({5, 1}, {8, 1});
  dragSelectionTo({5, 2}, Qt::ControlModifier);
  pressAndDrag({6, 1});
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"[A] one two", "[B] onethree"}));
}

TEST_F(DragTest, DroppingInsideTheSelectionChangesNothing) {
  setLines({"[A] one two"});
  // Selects "one two", columns 5 to 11; the drop at column 7 falls within it, where a move has no
  // place to go.
  model().setSelection({5, 1}, {12, 1});
  dragSelectionTo({7, 1}, Qt::NoModifier);
  pressAndDrag({6, 1});
  EXPECT_EQ(linesOf(model().buffer()).front(), "[A] one two");
}

// Moved into another program: the text now lives there and leaves the editor, as one change.
TEST_F(DragTest, MovingTheSelectionElsewhereRemovesIt) {
  setLines({"[A] one two"});
  model().setSelection({5, 1}, {9, 1});
  QString carried;
  // This runner sends the view no drop event and just reports a move, so the removal rests on the
  // returned action alone. The text is copied out while the drag still exists.
  editor->setDragRunner([&](QDrag &drag) {
    carried = drag.mimeData()->text();
    return Qt::MoveAction;
  });
  pressAndDrag({6, 1});
  EXPECT_EQ(carried, QStringLiteral("one "));
  EXPECT_EQ(linesOf(model().buffer()).front(), "[A] two");
  CommandExecutor(model()).undo();
  EXPECT_EQ(linesOf(model().buffer()).front(), "[A] one two");
}

// A selection from past the end of a line moved away takes its line break and leaves no blanks.
TEST_F(DragTest, MovingASelectionFromPastTheEndOfALineAwayAddsNoBlanks) {
  setLines({"[A] one", ""});
  model().setSelection({10, 1}, {1, 2});
  editor->setDragRunner([](QDrag &) { return Qt::MoveAction; });
  // Column 11 is past the text too, yet lies between {10, 1} and {1, 2}, so the press counts as
  // inside the selection.
  pressAndDrag({11, 1});
  EXPECT_EQ(linesOf(model().buffer()), std::vector<std::string>{"[A] one"});
}

} // namespace
