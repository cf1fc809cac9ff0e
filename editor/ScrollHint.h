#pragma once
// The small tooltip-like window that shows, while the vertical scroll box is dragged, which line
// will come to the top of the view when the drag ends ("Top Line: 1234").

#include <QLabel>

class ScrollHint : public QLabel {
  Q_OBJECT
public:
  explicit ScrollHint(QWidget *owner);

  // Shows the hint for `topLine` with its right edge at `globalRightCentre` (vertically centred
  // there), or moves and updates it when it is already shown.
  void showTopLine(int topLine, QPoint globalRightCentre);

  static QString textFor(int topLine);
};
