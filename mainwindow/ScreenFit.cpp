/*
 * Shrinks and shifts a window until it lies, frame included, within the screen's available area.
 * The constructor fits it once, then the event filter waits for a move or resize of the visible
 * window with a non-null frame, fits again and stops listening.
 */
#include "ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QRect fittedInto(const QRect &wanted, const QRect &area) {
  if (area.isEmpty()) return wanted;
  QRect fitted(wanted.topLeft(), wanted.size().boundedTo(area.size()));
  // The size was bounded first so that the upper limit cannot fall below the lower, which
  // std::clamp requires. In an area 1280 wide from 0, a 644-wide window at 900 moves to 1279 + 1 -
  // 644 = 636.
  fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
  return fitted;
}

QRect fittedInto(const QRect &wanted, const QMargins &frame, const QRect &area) {
  return fittedInto(wanted.marginsAdded(frame), area).marginsRemoved(frame);
}

ScreenFit::ScreenFit(QWidget *window) : QObject(window), m_window(window) {
  fit();
  window->installEventFilter(this);
}

QMargins ScreenFit::frame() const {
  const QWindow *handle = m_window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event) {
  // The window manager places a framed window by moving it into its frame: the move (or
  // resize) that follows the window being shown tells the frame's width.
  if (watched != m_window || !m_window->isVisible()) return false;
  if (event->type() != QEvent::Move && event->type() != QEvent::Resize) return false;
  if (frame().isNull()) return false;
  // Removed before fitting, because the resize and move in fit() would send events back into this
  // filter.
  m_window->removeEventFilter(this);
  fit();
  return false;
}

void ScreenFit::fit() {
  const QScreen *screen = m_window->screen();
  if (!screen) return;
  const QMargins around = frame();
  const QRect inside = m_window->geometry();
  const QRect fitted = fittedInto(inside, around, screen->availableGeometry());
  if (fitted.size() != inside.size()) m_window->resize(fitted.size());
  // A window's position is its frame's.
  if (fitted.topLeft() != inside.topLeft()) m_window->move(fitted.topLeft() - QPoint(around.left(), around.top()));
}
