/*
 * Keeps a frameless label fitted to its text and pinned by its right edge, so a longer number
 * grows it leftwards.
 */
#include "ScrollHint.h"

#include <QPalette>

ScrollHint::ScrollHint(QWidget *owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  // A tooltip window never takes the focus away from the editor that is being scrolled.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(2);
}

QString ScrollHint::textFor(int topLine) {
  return QStringLiteral("Top Line: %1").arg(topLine);
}

void ScrollHint::showTopLine(int topLine, QPoint globalRightCentre) {
  setText(textFor(topLine));
  adjustSize();
  // Uses the size adjustSize() just set: right edge 500 and width 90 give x 410.
  move(globalRightCentre.x() - width(), globalRightCentre.y() - height() / 2);
  // Shown only after the move, so it first appears in place.
  if (!isVisible()) show();
}
