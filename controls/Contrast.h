#pragma once
// How readable a colour is on another: the contrast ratio of their relative luminances (1 for
// equal colours, 21 for black on white), as the web's accessibility guidelines measure it.
// Text wants at least 4.5:1, pictures and other marks 3:1.

#include <QColor>

namespace contrast {

constexpr double kText = 4.5;
constexpr double kPicture = 3.0;

double ratio(const QColor &a, const QColor &b);

// `ink` when it stands out from `face` by `minimum`; else the same colour mixed with white (on a
// dark face) or black (on a light one) just as far as needed, so that a picture keeps its hues
// where that is enough.
QColor readableInk(const QColor &ink, const QColor &face, double minimum);

} // namespace contrast
