#include "GdiPixels.h"

#include <algorithm>
#include <cmath>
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

// Inverts the device pixels of columns left to right - 1 and rows top to bottom - 1 that lie
// in the image.
void invertDevicePixels(QImage &image, int left, int top, int right, int bottom) {
  for (int row = std::max(0, top); row < std::min(image.height(), bottom); ++row) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
    for (int column = std::max(0, left); column < std::min(image.width(), right); ++column)
      line[column] = (line[column] & 0xFF000000u) | (~line[column] & 0x00FFFFFFu);
  }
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
  // The outline is a checkerboard of square dots anchored at its top-left dot. A dot is one
  // control pixel at ratio 1 and the ratio rounded in device pixels above it, and the outline
  // holds whole dots: control pixels of unequal blocks (1 and 2 device pixels at 1.5) would
  // give sides of unequal thickness and dots of unequal length.
  const int dot = std::max(1, static_cast<int>(std::lround(image.devicePixelRatio())));
  const int left = edge(image, r.left);
  const int top = edge(image, r.top);
  const int across = std::max(1, (edge(image, r.right) - left + dot / 2) / dot);
  const int down = std::max(1, (edge(image, r.bottom) - top + dot / 2) / dot);
  const auto invertDot = [&](int i, int j) {
    if ((i + j) % 2 != 0) return;
    invertDevicePixels(image, left + i * dot, top + j * dot, left + (i + 1) * dot, top + (j + 1) * dot);
  };
  // As GDI: the top and bottom rows span the full width, the sides the rows between them.
  for (int i = 0; i < across; ++i) {
    invertDot(i, 0);
    invertDot(i, down - 1);
  }
  for (int j = 1; j < down - 1; ++j) {
    invertDot(0, j);
    invertDot(across - 1, j);
  }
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
