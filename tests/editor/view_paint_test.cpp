// What the editor draws, read back from its grabbed picture: text, caret, right edge, selection
// in each mode, control characters, and the scroll hint while the scroll box is dragged.
#include "view_fixture.h"

#include "ScrollHint.h"
#include "TColor.h"

#include <QImage>
#include <QScrollBar>

namespace {

// Each test sets up lines, caret or selection, grabs a picture and then asks cellRect() where a
// buffer position lies in it. A picture is a copy, so it has to be grabbed anew after every change
// whose effect is to be checked.
class PaintTest : public ViewTest {
protected:
  // RGB32 has no alpha, so the later pixel reads compare plain colours whatever format the grab
  // came in.
  QImage picture() const { return viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Pixels of a rectangle darker than mid-grey.
  static int darkPixels(const QImage &image, const QRect &rect) {
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. A 7 by 14
    // rectangle therefore gives 98 pixels at most.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
  }
  int darkInCell(const QImage &image, BufferCoord pos) const { return darkPixels(image, editor->cellRect(pos)); }

  // The colour at the top row of a cell, where no glyph reaches: the cell's background.
  QColor cellBackground(const QImage &image, BufferCoord pos) const {
    const QRect cell = editor->cellRect(pos);
    return image.pixelColor(cell.left() + 1, cell.top());
  }

  // The Active group is asked for by name, so the expected colour stays the same when the editor
  // has lost the focus.
  QColor highlight() const { return editor->palette().color(QPalette::Active, QPalette::Highlight); }
};

TEST_F(PaintTest, FontIsTheFixedPitchTwelvePixelFont) {
  EXPECT_EQ(editor->font().pixelSize(), 12);
  EXPECT_EQ(editor->charWidth(), 7) << "Liberation Mono at 12 px";
  EXPECT_GE(editor->lineHeight(), 12);
}

TEST_F(PaintTest, TextIsDrawnInItsCellsAndNothingElsewhere) {
  setLines({"[KEY] MMMM", "\tW", "", "a\x01" "b\x7F" "c\x81"});
  // The caret is dark too, so it is parked on the empty third line; the blank cells checked below
  // leave out {1, 3}.
  model().setCaretXY({1, 3});
  const QImage image = picture();
  for (BufferCoord pos : {BufferCoord{1, 1}, {2, 1}, {7, 1}, {10, 1}, {2, 2}})
    EXPECT_GT(darkInCell(image, pos), 4) << "text at " << pos.x << "," << pos.y;
  EXPECT_EQ(editor->cellRect({2, 2}).left(), 8 * editor->charWidth()) << "a tab reaches column 9";
  for (BufferCoord pos : {BufferCoord{6, 1}, {11, 1}, {40, 1}, {1, 2}, {5, 3}, {1, 8}})
    EXPECT_EQ(darkInCell(image, pos), 0) << "blank at " << pos.x << "," << pos.y;
  // Control characters are visible: reverse-video letters for C0 and DEL, a box for C1.
  const int cellArea = editor->charWidth() * editor->lineHeight();
  // Reverse video fills the cell and leaves the letter light, so more than half of it is dark; the
  // box at {6, 4} is an outline and stays under half.
  EXPECT_GT(darkInCell(image, {2, 4}), cellArea / 2);
  EXPECT_GT(darkInCell(image, {4, 4}), cellArea / 2);
  EXPECT_GT(darkInCell(image, {6, 4}), 8);
  EXPECT_LT(darkInCell(image, {6, 4}), cellArea / 2);
}

TEST_F(PaintTest, RightEdgeIsASilverLineAfterColumn80) {
  setLines({"short"});
  const int cw = editor->charWidth();
  QImage image = picture();
  // The sixth row lies below the only line of text, so no glyph can touch the pixels compared.
  // With 7 pixel cells the edge is expected at x = 560, one pixel wide.
  const int y = 5 * editor->lineHeight();
  EXPECT_EQ(image.pixelColor(80 * cw, y), toQColor(clSilver));
  EXPECT_EQ(image.pixelColor(80 * cw - 1, y), toQColor(clWindow));
  EXPECT_EQ(image.pixelColor(80 * cw + 1, y), toQColor(clWindow));

  // The left character counts from 1, so 11 hides ten columns and the edge moves from 80 to 70
  // cell widths.
  model().setLeftChar(11); // scrolled right by ten columns, the edge follows the text
  QApplication::processEvents();
  image = picture();
  EXPECT_EQ(image.pixelColor(70 * cw, y), toQColor(clSilver));
  EXPECT_EQ(image.pixelColor(80 * cw, y), toQColor(clWindow));
}

TEST_F(PaintTest, CaretIsABarWhenInsertingAndABlockWhenOverwriting) {
  setLines({"MMMM", ""});
  model().setCaretXY({8, 1}); // past the end of the line
  const QRect cell = editor->cellRect({8, 1});
  QImage image = picture();
  // The cell is past the text, so its dark pixels can come only from the caret: a bar two pixels
  // wide over the full height, with the rest of the cell clear.
  EXPECT_EQ(darkPixels(image, QRect(cell.left(), cell.top(), 2, cell.height())), 2 * cell.height());
  EXPECT_EQ(darkPixels(image, QRect(cell.left() + 2, cell.top(), cell.width() - 2, cell.height())), 0);

  QTest::keyClick(editor, Qt::Key_Insert);
  image = picture();
  EXPECT_EQ(darkPixels(image, cell), cell.width() * cell.height());

  // Over a character the block inverts it, so the character stays readable.
  model().setCaretXY({2, 1});
  image = picture();
  const QRect over = editor->cellRect({2, 1});
  EXPECT_GT(darkPixels(image, over), over.width() * over.height() / 2);
  EXPECT_LT(darkPixels(image, over), over.width() * over.height());

  editor->clearFocus();
  image = picture();
  EXPECT_EQ(darkPixels(image, cell), 0) << "no caret without the focus";
}

TEST_F(PaintTest, SelectionIsDrawnInEachModeAndStaysWithoutFocus) {
  setLines({"abcdefgh", "ab", "abcdefgh"});
  // The end position is exclusive: {4, 3} is selected and {5, 3} is not. Column mode takes columns
  // 3 and 4 of every row, even at {3, 2}, past the end of "ab". Normal mode stops at the text of a
  // line, while Line mode colours the full width, as {30, 1} shows.
  model().setSelection({3, 1}, {5, 3});
  struct Case {
    SelectionMode mode;
    std::vector<BufferCoord> selected;
    std::vector<BufferCoord> unselected;
  };
  const Case cases[] = {
      {SelectionMode::Normal, {{3, 1}, {8, 1}, {1, 2}, {2, 2}, {1, 3}, {4, 3}}, {{2, 1}, {5, 3}, {30, 2}}},
      {SelectionMode::Column, {{3, 1}, {4, 1}, {3, 2}, {4, 3}}, {{2, 1}, {5, 1}, {1, 2}, {5, 3}}},
      {SelectionMode::Line, {{1, 1}, {30, 1}, {1, 2}, {30, 3}}, {{1, 5}}},
  };
  editor->clearFocus();
  for (const Case &c : cases) {
    model().setSelectionMode(c.mode);
    const QImage image = picture();
    for (BufferCoord pos : c.selected)
      EXPECT_EQ(cellBackground(image, pos), highlight()) << int(c.mode) << " at " << pos.x << "," << pos.y;
    for (BufferCoord pos : c.unselected)
      EXPECT_EQ(cellBackground(image, pos), toQColor(clWindow)) << int(c.mode) << " at " << pos.x << "," << pos.y;
  }
}

TEST_F(PaintTest, ResizingTellsTheModelHowMuchTheWindowHolds) {
  for (const QSize size : {QSize(700, 320), QSize(300, 150), QSize(1000, 700)}) {
    editor->resize(size);
    // The viewport is measured after the resize, and the divisions round down: a line or column
    // that fits only in part is not counted.
    const QSize inside = viewport()->size();
    EXPECT_EQ(model().linesInWindow(), inside.height() / editor->lineHeight());
    EXPECT_EQ(model().charsInWindow(), inside.width() / editor->charWidth());
    EXPECT_EQ(editor->verticalScrollBar()->pageStep(), model().linesInWindow());
  }
}

TEST_F(PaintTest, ScrollHintShowsTheComingTopLineWhileTheScrollBoxIsDragged) {
  std::vector<std::string> lines(500, "line");
  setLines(std::move(lines));
  QScrollBar *bar = editor->verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 500 - model().linesInWindow());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(editor->horizontalScrollBar()->isVisible());

  const auto *hint = editor->findChild<ScrollHint *>();
  ASSERT_NE(hint, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(233);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), QStringLiteral("Top Line: 234"));
  EXPECT_EQ(model().topLine(), 234);
  bar->setSliderDown(false);
  EXPECT_FALSE(hint->isVisible());

  model().setCaretXY({1, 20}); // the model scrolls; the bar follows
  EXPECT_EQ(bar->value(), model().topLine() - 1);
}

} // namespace
