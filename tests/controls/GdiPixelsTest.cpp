/*
 * Checks pixel-level drawing helpers by painting on small images of one background colour and
 * reading the pixels back. The first tests work at one device pixel per control pixel and cover
 * lines, focus outlines, key-colour copies and the grey conversion. The scaled ones set a device
 * pixel ratio on the image and use `gdi::edge` to turn control coordinates into device pixels. The
 * ratio must be set before drawing, since the image is what carries it to the helpers.
 */
#include "GdiPixels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Both colours are fully opaque because `pixel()` reports alpha FF for an RGB32 image, and the
// checks compare whole values.
constexpr QRgb kPaper = 0xFF102030;
constexpr QRgb kInk = 0xFFFFFF00;

// A new QImage has undefined contents, so it must be filled before pixels are compared.
QImage paper(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kPaper);
  return image;
}

// Width and height are in device pixels, so the count also holds for images with a device pixel
// ratio.
int countInk(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kInk;
  return n;
}

} // namespace

TEST(GdiLine, DrawsTheStartPixelAndLeavesOutTheEndPixel) {
  struct Case {
    QPoint from, to;
    // `excluded` is the end point itself and `lastIn` lies one step before it. The length is
    // therefore the plain distance, 6 - 1 = 5 for the first row, and counting the ink also catches
    // stray pixels elsewhere.
    QPoint firstIn, lastIn, excluded;
    int length;
  };
  const Case cases[] = {
      {{1, 2}, {6, 2}, {1, 2}, {5, 2}, {6, 2}, 5},  // rightwards
      {{6, 2}, {1, 2}, {6, 2}, {2, 2}, {1, 2}, 5},  // leftwards
      {{3, 0}, {3, 4}, {3, 0}, {3, 3}, {3, 4}, 4},  // downwards
      {{3, 4}, {3, 0}, {3, 4}, {3, 1}, {3, 0}, 4},  // upwards
  };
  for (const Case &c : cases) {
    QImage image = paper(8, 6);
    gdi::line(image, c.from, c.to, kInk);
    EXPECT_EQ(image.pixel(c.firstIn), kInk) << c.from.x() << "," << c.from.y();
    EXPECT_EQ(image.pixel(c.lastIn), kInk);
    EXPECT_EQ(image.pixel(c.excluded), kPaper);
    EXPECT_EQ(countInk(image), c.length);
  }
}

TEST(GdiLine, IgnoresPixelsOutsideTheImage) {
  QImage image = paper(4, 4);
  // The line covers x from -3 to 6, and 0 to 3 of that lies on the image, hence 4 pixels.
  gdi::line(image, {-3, 1}, {7, 1}, kInk);
  EXPECT_EQ(countInk(image), 4);
}

TEST(GdiFocusRect, InvertsEveryOtherOutlinePixelFromTheTopLeft) {
  QImage image = paper(8, 7);
  gdi::drawFocusRect(image, {1, 1, 7, 6}); // columns 1..6, rows 1..5
  // Flips the 24 colour bits and keeps alpha at FF, which turns 0xFF102030 into 0xFFEFDFCF.
  const QRgb inverted = 0xFF000000u | (~kPaper & 0x00FFFFFFu);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onOutline = (x >= 1 && x <= 6 && y >= 1 && y <= 5) &&
                             (x == 1 || x == 6 || y == 1 || y == 5);
      // Parity is counted from the corner (1,1): that pixel sums to 0 and is a dot, (2,1) sums to
      // 1 and is a gap, and (6,5) sums to 9 and is a gap.
      const bool dot = onOutline && (x - 1 + y - 1) % 2 == 0;
      EXPECT_EQ(image.pixel(x, y), dot ? inverted : kPaper) << x << "," << y;
    }
  }
}

TEST(GdiFocusRect, DrawnTwiceRestoresThePicture) {
  QImage image = paper(9, 9);
  // Puts a different colour under the first dot, so the restore has to work from what is in the
  // picture and not from a fixed background.
  image.setPixel(2, 2, kInk);
  const QImage before = image.copy();
  gdi::drawFocusRect(image, {2, 2, 8, 7});
  EXPECT_NE(image, before);
  gdi::drawFocusRect(image, {2, 2, 8, 7});
  EXPECT_EQ(image, before);
}

TEST(GdiFocusRect, EmptyRectangleDrawsNothing) {
  QImage image = paper(9, 9);
  const QImage before = image.copy();
  // The last two numbers are the right and bottom edges, not a size. Here they lie before the left
  // and top ones, and the next rectangle has zero width.
  gdi::drawFocusRect(image, {6, 6, 3, 3});
  gdi::drawFocusRect(image, {2, 2, 2, 6});
  EXPECT_EQ(image, before);
}

TEST(GdiKeyColour, ReplacesEveryKeyPixelAndClipsAtTheEdge) {
  QImage glyph(3, 2, QImage::Format_RGB32);
  glyph.fill(0xFFFF00FF);
  glyph.setPixel(1, 0, 0xFF0000FF);
  QImage image = paper(4, 4);
  // At (2,2) on a 4 by 4 image, only the glyph's first two columns fit and its third is cut off.
  // Pixel (3,2) comes from glyph (1,0), which is not the key and keeps its own colour.
  gdi::copyWithKeyColour(image, {2, 2}, glyph, 0xFFFF00FF, kInk);
  EXPECT_EQ(image.pixel(2, 2), kInk);
  EXPECT_EQ(image.pixel(3, 2), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(3, 3), kInk);
  EXPECT_EQ(image.pixel(1, 2), kPaper);
}

// The grey computed directly in the 80-bit extended type, where the machine has it: the
// reference that the integer computation must match for every colour.
int extendedGrayLevel(int red, int green, int blue) {
  const long double r = red;
  const long double g = green;
  const long double b = blue;
  const long double v = (r * 0.3L + g * 0.59L) + b * 0.11L;
  // Rounds by the current mode, which by default takes an exact half to the even neighbour.
  return static_cast<int>(std::nearbyintl(v));
}

TEST(GdiGrayLevel, MatchesExtendedArithmeticForEveryColour) {
  if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the 80-bit extended type here";
  // The total covers all 256 * 256 * 256 colours, but just the first five mismatches are printed.
  int mismatches = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b)
        if (gdi::GrayLevel(r, g, b) != extendedGrayLevel(r, g, b) && ++mismatches <= 5)
          ADD_FAILURE() << r << "," << g << "," << b << ": " << gdi::GrayLevel(r, g, b) << " instead of "
                        << extendedGrayLevel(r, g, b);
  EXPECT_EQ(mismatches, 0);
}

// On paper the first three sums are exact halves: 3.5, 29.5 and 27.5. The expected 3, 29 and 28
// fit neither rounding halves up (4, 30, 28) nor down (3, 29, 27), because the factors are inexact
// in binary and the tiny error decides.
TEST(GdiGrayLevel, RoundsInExtendedPrecision) {
  struct Case {
    int r, g, b, grey;
  };
  // The first three sit next to a half; only 80-bit arithmetic lands them on these values.
  const Case cases[] = {
      {0, 5, 5, 3}, {0, 50, 0, 29}, {0, 44, 14, 28}, {0, 0, 0, 0}, {255, 255, 255, 255},
      {10, 0, 0, 3}, {0, 255, 0, 150}, {0, 0, 255, 28}, {100, 100, 100, 100},
  };
  for (const Case &c : cases)
    EXPECT_EQ(gdi::GrayLevel(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
}

// On a scaling screen a control pixel is a block of device pixels: the blocks tile the image
// without gaps or overlaps, and a one-pixel line is one block thick.
TEST(GdiScaled, ControlPixelsAreBlocksThatTileTheImage) {
  for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(ratio);
    // Rounded up so that the last, partly covered block has pixels: 10 rows at 1.25 need 12.5, so
    // 13.
    QImage image = paper(int(std::ceil(20 * ratio)), int(std::ceil(10 * ratio)));
    image.setDevicePixelRatio(ratio);
    EXPECT_EQ(gdi::edge(image, 0), 0);
    for (int x = 0; x < 20; ++x) {
      // A block ends where the next begins. At 1.5 it may be 1 or 2 device pixels wide, at 2.0
      // exactly 2.
      const int width = gdi::edge(image, x + 1) - gdi::edge(image, x);
      EXPECT_GE(width, int(std::floor(ratio)));
      EXPECT_LE(width, int(std::ceil(ratio)));
    }
    gdi::line(image, {2, 4}, {12, 4}, kInk);
    // The line covers control columns 2 to 11 of row 4. At ratio 2 that is 2 rows by 20 columns,
    // 40 pixels of ink.
    const int rows = gdi::edge(image, 5) - gdi::edge(image, 4);
    const int columns = gdi::edge(image, 12) - gdi::edge(image, 2);
    EXPECT_EQ(countInk(image), rows * columns);
    EXPECT_EQ(image.pixel(gdi::edge(image, 2), gdi::edge(image, 4)), kInk);
    EXPECT_EQ(image.pixel(gdi::edge(image, 12), gdi::edge(image, 4)), kPaper) << "the end pixel stays out";
  }
}

// The lengths of the runs of equal values along a line of pixels.
std::vector<int> runLengths(const std::vector<bool> &line) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // The first pixel or a change of value opens a new run, so 1,1,0,0,1 gives 2,2,1. The test for
    // index 0 must come first, as it guards `line[i - 1]`.
    if (i == 0 || line[i] != line[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// On a scaling screen the focus outline is as thick on every side, and its dots and gaps are as
// long, as the ratio rounded (1.5 gave sides of 2 and of 1 device pixels once).
TEST(GdiScaled, FocusDotsAreEvenOnEverySide) {
  for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(ratio);
    QImage image = paper(int(std::ceil(34 * ratio)), int(std::ceil(62 * ratio)));
    image.setDevicePixelRatio(ratio);
    gdi::drawFocusRect(image, {3, 3, 31, 59});
    // `lround` takes halves away from zero, so 1.25 gives 1 and 1.5 gives 2.
    const int dot = std::max(1, int(std::lround(ratio)));
    const auto inverted = [&](int x, int y) { return image.pixel(x, y) != kPaper; };
    // The box starts inside out, so if nothing was inverted `left` stays above `right` and the
    // assertion below stops the test before any lengths are derived from it.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (inverted(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right);
    const auto row = [&](int y, int from, int to) {
      std::vector<bool> line;
      for (int x = from; x <= to; ++x) line.push_back(inverted(x, y));
      return line;
    };
    const auto column = [&](int x, int from, int to) {
      std::vector<bool> line;
      for (int y = from; y <= to; ++y) line.push_back(inverted(x, y));
      return line;
    };
    // The inner span runs from `left + dot` to `right - dot` inclusive. At ratio 1 the outline
    // covers columns 3 to 30, which leaves 30 - 3 - 2 + 1 = 26 pixels.
    const std::vector<bool> nothing(static_cast<std::size_t>(right - left - 2 * dot + 1), false);
    const std::vector<bool> nothingDown(static_cast<std::size_t>(bottom - top - 2 * dot + 1), false);
    // Each device line of a side is checked over its full length, corners included, so a shortened
    // dot or gap at the end fails as well.
    for (int k = 0; k < dot; ++k) {
      for (const auto &side : {row(top + k, left, right), row(bottom - k, left, right), column(left + k, top, bottom),
                               column(right - k, top, bottom)})
        for (const int length : runLengths(side)) ASSERT_EQ(length, dot) << "line " << k << " of a side";
    }
    // Just inside each side nothing is inverted: every side is `dot` thick.
    EXPECT_EQ(row(top + dot, left + dot, right - dot), nothing);
    EXPECT_EQ(row(bottom - dot, left + dot, right - dot), nothing);
    EXPECT_EQ(column(left + dot, top + dot, bottom - dot), nothingDown);
    EXPECT_EQ(column(right - dot, top + dot, bottom - dot), nothingDown);
  }
}
