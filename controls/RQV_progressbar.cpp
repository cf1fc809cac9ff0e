#include "RQV_progressbar.h"

#include <QPainter>
#include <QPaintEvent>

TRQV_progressbar::TRQV_progressbar(QWidget *parent)
    : QProgressBar(parent), m_barRgb(toQColor(clHighlight)) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  // QProgressBar skips repaints for steps it judges too small to show in its style's chunks;
  // this bar draws to the pixel, so every change of value repaints it.
  connect(this, &QProgressBar::valueChanged, this, [this] { update(); });
}

void TRQV_progressbar::setElementColor1(TColor value) {
  m_barRgb = toQColor(value);
  m_elementColor1 = value;
  emit barColorApplied(m_barRgb);
  update();
}

void TRQV_progressbar::setColor1_1(TColor value) {
  m_color1_1 = value;
  update();
}

void TRQV_progressbar::setSmooth(bool value) {
  m_smooth = value;
  update();
}

int TRQV_progressbar::barLength() const {
  const qint64 span = qint64(maximum()) - minimum();
  const qint64 done = qint64(value()) - minimum();
  if (span <= 0 || done <= 0) return 0;
  if (done >= span) return width();
  return static_cast<int>(done * width() / span);
}

void TRQV_progressbar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(m_color1_1));
  const int length = barLength();
  if (length <= 0) return;
  if (m_smooth) {
    painter.fillRect(0, 0, length, height(), m_barRgb);
    return;
  }
  // Blocks two thirds of the height wide, two pixels apart; the last one ends with the bar.
  const int block = qMax(1, height() * 2 / 3);
  for (int x = 0; x < length; x += block + 2)
    painter.fillRect(x, 0, qMin(block, length - x), height(), m_barRgb);
}
