#pragma once
// A window's place and size within the part of the screen that windows may take (the screen
// less its panels), in the screen's own units: at a scale of 2 a 644-pixel-wide window is 1288
// device pixels wide, more than a 1280-pixel screen has. What must fit is the whole window as
// the desktop shows it: the window manager's frame (title bar and borders) with it.

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// `wanted` made no larger than `area` and moved, as little as it takes, to lie inside it.
QRect fittedInto(const QRect &wanted, const QRect &area);
// A window's inside (`wanted`, without its frame) made so small and moved so far that with
// `frame` around it, it lies inside `area`.
QRect fittedInto(const QRect &wanted, const QMargins &frame, const QRect &area);

// Keeps a top-level window inside its screen's available area: fits it at once (before it is
// shown its frame is not known: the inside alone is fitted), and once more when the window
// manager has framed it and says how wide the frame is (X tells that only after the window is
// shown). Moved or resized later, by its user, the window stays where it is put.
class ScreenFit : public QObject {
  Q_OBJECT
public:
  explicit ScreenFit(QWidget *window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The window's frame as far as it is known: none before it is shown and framed.
  QMargins frame() const;
  void fit();

  QWidget *m_window;
};
