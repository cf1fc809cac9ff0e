#include "GdiPixels.h"

#include <algorithm>
#include <cstdlib>

namespace gdi {

namespace {

// Runs `change` on every device pixel of the control pixel (x, y) that lies in the image.
template <class Change> void forBlock(QImage &image, int x, int y, Change change) {
  const int top = std::max(0, edge(image, y));
  const int bottom = std::min(image.height(), edge(image, y + 1));
  const int left = std::max(0, edge(image, x));
  const int right = std::min(image.width(), edge(image, x + 1));
  for (int row = top; row < bottom; ++row) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
    for (int column = left; column < right; ++column) change(line[column]);
  }
}

void invertPixel(QImage &image, int x, int y) {
  forBlock(image, x, y, [](QRgb &p) { p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu); });
}

// The focus outline's dots: a checkerboard anchored at the rectangle's top-left pixel.
void invertDotted(QImage &image, const Rect &outline, const Rect &part) {
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if (((x - outline.left) + (y - outline.top)) % 2 == 0) invertPixel(image, x, y);
}

} // namespace

int edge(const QImage &image, int x) {
  const qreal ratio = image.devicePixelRatio();
  if (ratio == 1.0) return x;
  // A device pixel belongs to the control pixel that holds its centre, as in Qt's own fills.
  return static_cast<int>(std::ceil(x * ratio - 0.5));
}

void setPixel(QImage &image, int x, int y, QRgb colour) {
  forBlock(image, x, y, [colour](QRgb &p) { p = colour; });
}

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
