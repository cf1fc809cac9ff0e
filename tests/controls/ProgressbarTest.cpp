/*
 * Checks the progress bar's picture column by column, and when it takes its colours and repaints.
 * The fixture's bar is 100 pixels wide with the default range of 0 to 100, so a value is also a
 * number of filled columns. The tests set colours and a value, grab the bar and compare whole
 * column ranges. The last test counts paint events in a shown window instead.
 */
#include "RQV_progressbar.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage shot(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Columns of row `y` from x0 to x1 inclusive all have `colour`.
::testing::AssertionResult columnsAre(const QImage &img, int x0, int x1, QColor colour) {
  // Runs over the full height, so one call also proves that the bar has no margin above or below.
  for (int y = 0; y < img.height(); ++y)
    for (int x = x0; x <= x1; ++x)
      if (img.pixel(x, y) != colour.rgb())
        return ::testing::AssertionFailure()
               << "pixel (" << x << "," << y << ") is " << std::hex << img.pixel(x, y)
               << ", expected " << colour.rgb();
  return ::testing::AssertionSuccess();
}

class ProgressbarTest : public ::testing::Test {
protected:
  void SetUp() override { bar.resize(100, 18); }
  TRQV_progressbar bar;
};

TEST_F(ProgressbarTest, StartsAtItsMinimumShowingOnlyTheButtonFaceBackground) {
  EXPECT_EQ(bar.ElementColor1(), clHighlight);
  EXPECT_EQ(bar.Color1_1(), clBtnFace);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_TRUE(columnsAre(shot(bar), 0, 99, toQColor(clBtnFace)));
}

TEST_F(ProgressbarTest, NewBackgroundColourRepaintsTheWholeControl) {
  bar.setElementColor1(clBlue);
  bar.setColor1_1(rgbColor(200, 10, 10));
  EXPECT_EQ(bar.Color1_1(), rgbColor(200, 10, 10));
  EXPECT_TRUE(columnsAre(shot(bar), 0, 99, QColor(200, 10, 10)));
}

TEST_F(ProgressbarTest, SmoothBarCoversItsShareFromTheLeft) {
  bar.setSmooth(true);
  bar.setElementColor1(clBlue);
  bar.setColor1_1(rgbColor(1, 2, 3));
  bar.setValue(25);
  // The value 25 fills columns 0 to 24; column 25 is already background.
  const QImage img = shot(bar);
  EXPECT_TRUE(columnsAre(img, 0, 24, QColor(0, 0, 255)));
  EXPECT_TRUE(columnsAre(img, 25, 99, QColor(1, 2, 3)));
}

TEST_F(ProgressbarTest, BlocksLeaveGapsOfBackground) {
  bar.setElementColor1(clBlue);
  bar.setColor1_1(rgbColor(1, 2, 3));
  bar.setValue(100);
  const QImage img = shot(bar);
  // Blocks are 12 pixels wide (two thirds of 18) with 2-pixel gaps.
  EXPECT_TRUE(columnsAre(img, 0, 11, QColor(0, 0, 255)));
  EXPECT_TRUE(columnsAre(img, 12, 13, QColor(1, 2, 3)));
  EXPECT_TRUE(columnsAre(img, 14, 25, QColor(0, 0, 255)));
  // Blocks start every 14 pixels, and the eighth at 7 * 14 = 98. Only two of its columns fit, so
  // it is cut off at the edge and not left out.
  EXPECT_TRUE(columnsAre(img, 98, 99, QColor(0, 0, 255)));
}

TEST_F(ProgressbarTest, BarColourIsAppliedOnEveryAssignmentAsTheRgbOfThatMoment) {
  QSignalSpy applied(&bar, &TRQV_progressbar::barColorApplied);
  bar.setElementColor1(clBlue);
  bar.setElementColor1(clBlue);
  // The same colour twice gives two signals: an unchanged value is applied again and not skipped.
  ASSERT_EQ(applied.size(), 2);
  EXPECT_EQ(applied[1][0].value<QColor>(), QColor(0, 0, 255));

  // A scheme colour is taken at assignment; a later scheme change leaves the bar as it was.
  const QPalette saved = QApplication::palette();
  QPalette pal = saved;
  pal.setColor(QPalette::Highlight, QColor(10, 200, 30));
  QApplication::setPalette(pal);
  bar.setElementColor1(clHighlight);
  pal.setColor(QPalette::Highlight, QColor(90, 90, 90));
  QApplication::setPalette(pal);
  bar.setSmooth(true);
  bar.setValue(100);
  // Grabbed while the second palette is active, so a bar that looked its colour up when painting
  // would show (90,90,90). The application palette is shared by all tests and is put back right
  // after.
  const QImage img = shot(bar);
  QApplication::setPalette(saved);
  EXPECT_EQ(bar.ElementColor1(), clHighlight);
  EXPECT_TRUE(columnsAre(img, 0, 99, QColor(10, 200, 30)));
}

class PaintCountingBar : public TRQV_progressbar {
public:
  int paints = 0;

protected:
  void paintEvent(QPaintEvent *e) override {
    ++paints;
    TRQV_progressbar::paintEvent(e);
  }
};

TEST(Progressbar, EverySmallStepRepaints) {
  PaintCountingBar bar;
  bar.resize(644, 18);
  bar.setSmooth(true);
  bar.setRange(0, 1000000); // one pixel is about 1553 steps
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  for (int step = 1; step <= 3; ++step) {
    QApplication::processEvents();
    bar.paints = 0;
    // 2000 steps are about 1.3 pixels, so each value moves the end of the bar by at least one
    // whole column, and a repaint must follow even though this is only 0.2 percent of the range.
    bar.setValue(step * 2000);
    QApplication::processEvents();
    EXPECT_GE(bar.paints, 1) << "step " << step;
  }
}

} // namespace
