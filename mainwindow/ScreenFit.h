#pragma once
// A window's place and size within the part of the screen that windows may take (the screen
// less its panels), in the screen's own units: at a scale of 2 a 644-pixel-wide window is 1288
// device pixels wide, more than a 1280-pixel screen has.

#include <QRect>

// `wanted` made no larger than `area` and moved, as little as it takes, to lie inside it.
QRect fittedInto(const QRect &wanted, const QRect &area);
