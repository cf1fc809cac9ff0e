#include "GdiPixels.h"

#include <cstdlib>

namespace gdi {

namespace {

void setPixel(QImage &image, int x, int y, QRgb colour) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  reinterpret_cast<QRgb *>(image.scanLine(y))[x] = colour;
}

void invertPixel(QImage &image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  QRgb &p = reinterpret_cast<QRgb *>(image.scanLine(y))[x];
  p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu);
}

// The focus outline's dots: a checkerboard anchored at the rectangle's top-left pixel.
void invertDotted(QImage &image, const Rect &outline, const Rect &part) {
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if (((x - outline.left) + (y - outline.top)) % 2 == 0) invertPixel(image, x, y);
}

} // namespace

void line(QImage &image, QPoint from, QPoint to, QRgb colour) {
  // Bresenham from `from` towards `to`, stopping before `to`.
  const int dx = std::abs(to.x() - from.x());
  const int dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1;
  const int sy = from.y() < to.y() ? 1 : -1;
  int err = dx + dy;
  int x = from.x();
  int y = from.y();
  while (x != to.x() || y != to.y()) {
    setPixel(image, x, y, colour);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void drawFocusRect(QImage &image, Rect r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  invertDotted(image, r, {r.left, r.top, r.right, r.top + 1});
  invertDotted(image, r, {r.left, r.bottom - 1, r.right, r.bottom});
  invertDotted(image, r, {r.left, r.top + 1, r.left + 1, r.bottom - 1});
  invertDotted(image, r, {r.right - 1, r.top + 1, r.right, r.bottom - 1});
}

void copyWithKeyColour(QImage &target, QPoint at, const QImage &source, QRgb key, QRgb fill) {
  for (int y = 0; y < source.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = row[x] | 0xFF000000u;
      setPixel(target, at.x() + x, at.y() + y, p == (key | 0xFF000000u) ? fill : p);
    }
  }
}

} // namespace gdi
