#pragma once
// Pixel-exact stand-ins for the few GDI drawing steps whose pixels QPainter does not reproduce:
// lines that leave out their end pixel, the dotted inverting focus rectangle, the copy of a
// bitmap with a transparent key colour, and the grey level of a disabled glyph.
// All of them work on a QImage in Format_RGB32 and ignore pixels outside it.
//
// Coordinates are pixels of the control, as GDI has them. On a screen that scales (an image
// whose devicePixelRatio() is above 1) each control pixel is the block of device pixels it
// covers there, so lines and dots stay sharp and as thick as one control pixel; at ratio 1 a
// block is one pixel.

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace gdi {

// A rectangle as GDI gives it: it covers columns left to right - 1 and rows top to bottom - 1.
struct Rect {
  int left;
  int top;
  int right;
  int bottom;
};

// The device pixels that control pixel `x` (or `y`) covers start at edge(x) and end before
// edge(x + 1).
int edge(const QImage &image, int x);

// Sets one control pixel.
void setPixel(QImage &image, int x, int y, QRgb colour);

// Sets the pixels of the line from `from` to `to`: the start pixel is drawn, the end pixel not.
void line(QImage &image, QPoint from, QPoint to, QRgb colour);

// Inverts every other pixel of the one-pixel outline of `r`, starting with its top-left pixel.
// Like GDI, the top and bottom rows span the full width and the side columns the rows between
// them, each inverted once; an empty rectangle draws nothing. On a screen that scales, the dots
// are squares of the ratio rounded (2 device pixels at 1.5 and 2), the same on all four sides.
void drawFocusRect(QImage &image, Rect r);

// Copies `source` with its top-left corner at `at`; pixels of the colour `key` become `fill`.
void copyWithKeyColour(QImage &target, QPoint at, const QImage &source, QRgb key, QRgb fill);

// The grey of a colour: round(r * 0.3 + g * 0.59 + b * 0.11), with the values that 80-bit
// extended precision gives (nearest-even rule for the constants, the products, the sums and
// the final rounding), computed in integers on every architecture (GrayLevel.cpp).
int GrayLevel(int red, int green, int blue);

} // namespace gdi
