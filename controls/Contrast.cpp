/*
 * Turns colours into relative luminances, takes their contrast ratio, and shifts an ink towards
 * white or black until that ratio against a face reaches a minimum. Alpha plays no part in the
 * measurement.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double share) {
  const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                from.alpha());
}

} // namespace

double ratio(const QColor &a, const QColor &b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableInk(const QColor &ink, const QColor &face, double minimum) {
  if (ratio(ink, face) >= minimum) return ink;
  // Towards the end of the scale that lies further from the face: white for a dark face.
  const QColor end = ratio(Qt::white, face) >= ratio(Qt::black, face) ? QColor(Qt::white) : QColor(Qt::black);
  constexpr int kSteps = 20;
  // Shares run from 0.05 to 0.95, and the first that suffices wins: a channel of 100 going to 255
  // becomes 108 at step 1.
  for (int step = 1; step < kSteps; ++step) {
    const QColor candidate = mixed(ink.toRgb(), end, double(step) / kSteps);
    if (ratio(candidate, face) >= minimum) return candidate;
  }
  // White's and black's ratios against one face multiply to 21, so the larger is at least 4.58,
  // enough for kText.
  return end;
}

} // namespace contrast
