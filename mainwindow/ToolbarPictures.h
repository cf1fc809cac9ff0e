#pragma once
// The toolbar's pictures: 16 x 16 pixels on a transparent background, drawn at the size and
// the device pixel ratio they are shown at.

#include <QIcon>

namespace toolbarpictures {

QIcon openFolder();   // yellow folder
QIcon compactDisc();  // save
QIcon undoArrow();    // arrow curving back to the left
QIcon redoArrow();    // arrow curving forward to the right
QIcon scissors();     // cut
QIcon twoSheets();    // copy
QIcon clipboard();    // paste: clipboard with a sheet
QIcon magnifier();    // find
QIcon magnifierRed(); // replace: magnifying glass with red strokes
QIcon checkSign();    // syntax check: red round sign with two white bars

} // namespace toolbarpictures
