// TKestobtn's paint operation. Every paint draws the whole button into a back buffer, from its
// state alone, and then copies the buffer to the screen; the pixel steps that must match GDI
// exactly (lines, the focus rectangle, the keyed glyph copy, the grey level) go through gdi::.
// The buffer has the screen's device pixels: on a screen that scales, the caption is drawn at
// its full resolution and every frame pixel is a sharp block (GdiPixels.h).
#include "Contrast.h"
#include "GdiPixels.h"
#include "Kestobtn.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

void TKestobtn::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawImage(0, 0, render(devicePixelRatioF()));
}

TKestobtn::Placement TKestobtn::place(const QFontMetrics &metrics) const {
  const int W = width();
  const int H = height();
  const int tw = metrics.horizontalAdvance(m_caption);
  const int gw = m_glyph.width();
  // Caption and glyph are centred as one group; every division truncates toward zero.
  Placement at;
  at.caption = QPoint(W / 2 - tw / 2 + m_spacer, H / 2 - metrics.height() / 2);
  if (!m_glyph.isNull()) {
    at.glyph = QPoint(W / 2 - (gw + tw) / 2 - m_spacer, H / 2 - m_glyph.height() / 2);
    at.caption.setX((gw - tw) / 2 + W / 2 + m_spacer);
  }
  return at;
}

QFont TKestobtn::captionFont() const {
  QFont f = font();
  if (!m_drawFocusrect || m_caption.isEmpty()) return f;
  // The caption stays inside the dotted outline, also when pressed (one pixel right and down):
  // a font wider than the one the button was laid out for (a stand-in for a missing family) is
  // taken a pixel smaller at a time until it fits, down to a size that is still legible.
  constexpr int kSmallestPixels = 7;
  const int i = m_inflateFocusRect;
  const QRect inside(4 - i, 4 - i, width() - 8 + 2 * i, height() - 8 + 2 * i);
  for (int pixels = QFontInfo(f).pixelSize(); pixels > kSmallestPixels; f.setPixelSize(--pixels)) {
    const QFontMetrics metrics(f);
    const QPoint at = place(metrics).caption;
    const QRect ink = metrics.tightBoundingRect(m_caption).translated(at.x(), at.y() + metrics.ascent());
    // The pressed caption stands one pixel further right and down.
    if (inside.adjusted(0, 0, -1, -1).contains(ink)) break;
  }
  return f;
}

QColor TKestobtn::captionInk() const {
  const QColor face = toQColor(m_color);
  const QColor stored = toQColor(m_fontColor);
  if (contrast::ratio(stored, face) >= contrast::kText) return stored;
  // A stored colour made for a light face (black on the system's button face) vanishes on a
  // dark one; the palette's own text colour is made for its face. It is the application's
  // palette, which the scheme colours of the stored settings resolve through too.
  const QColor text = QGuiApplication::palette().color(QPalette::ButtonText);
  return contrast::ratio(text, face) > contrast::ratio(stored, face) ? text : stored;
}

QImage TKestobtn::render(qreal ratio) const {
  const int W = width();
  const int H = height();
  QImage canvas(static_cast<int>(std::ceil(W * ratio)), static_cast<int>(std::ceil(H * ratio)),
                QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(toQColor(m_color));

  const QFont captionFace = captionFont();
  const Placement at = place(QFontMetrics(captionFace));
  const QPoint shift = m_down ? QPoint(1, 1) : QPoint(0, 0);
  paintCaption(canvas, captionFace, at.caption + shift);
  paintGlyph(canvas, at.glyph + shift);

  if (m_flat)
    paintFlatBorder(canvas);
  else
    paintBevel(canvas);
  if (m_roundededges) {
    const QRgb face = toQColor(m_color).rgb();
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, H - 1), QPoint(W - 1, 0), QPoint(W - 1, H - 1)})
      gdi::setPixel(canvas, corner.x(), corner.y(), face);
  }
  if (m_enabled && m_hasFocus && m_drawFocusrect) paintFocus(canvas);
  return canvas;
}

void TKestobtn::paintCaption(QImage &canvas, const QFont &face, QPoint at) const {
  if (m_caption.isEmpty()) return;
  QPainter painter(&canvas);
  painter.setFont(face);
  const int baseline = at.y() + QFontMetrics(face).ascent();
  if (m_enabled) {
    painter.setPen(captionInk());
    painter.drawText(at.x(), baseline, m_caption);
    return;
  }
  // Engraved: a shadow copy, then a highlight copy one pixel right and down over it.
  painter.setPen(toQColor(clBtnShadow));
  painter.drawText(at.x(), baseline, m_caption);
  painter.setPen(toQColor(clBtnHighlight));
  painter.drawText(at.x() + 1, baseline + 1, m_caption);
}

void TKestobtn::paintGlyph(QImage &canvas, QPoint at) const {
  if (m_glyph.isNull()) return;
  // The working copy: the glyph over white, so that a picture with alpha has plain pixels.
  QImage work(m_glyph.size(), QImage::Format_RGB32);
  work.fill(Qt::white);
  {
    QPainter painter(&work);
    painter.drawImage(0, 0, m_glyph);
  }
  if (!m_enabled) {
    for (int y = 0; y < work.height(); ++y) {
      for (int x = 0; x < work.width(); ++x) {
        const QRgb p = work.pixel(x, y);
        const int v = gdi::GrayLevel(qRed(p), qGreen(p), qBlue(p));
        work.setPixel(x, y, qRgb(v, v, v));
      }
    }
  }
  // The top-left pixel names the transparent colour, wherever else it occurs.
  gdi::copyWithKeyColour(canvas, at, work, work.pixel(0, 0), toQColor(m_color).rgb());
}

void TKestobtn::paintBevel(QImage &canvas) const {
  const int W = width();
  const int H = height();
  const QRgb border = toQColor(m_bordercolor).rgb();
  const QRgb light = toQColor(m_colorLight).rgb();
  const QRgb shadow = toQColor(m_colorShadow).rgb();
  gdi::line(canvas, {0, 0}, {W - 1, 0}, border);
  gdi::line(canvas, {W - 1, 0}, {W - 1, H - 1}, border);
  gdi::line(canvas, {W - 1, H - 1}, {0, H - 1}, border);
  gdi::line(canvas, {0, H - 1}, {0, 0}, border);

  const QRgb topLeft = m_down ? shadow : light;
  gdi::line(canvas, {1, 1}, {W - 2, 1}, topLeft);
  gdi::line(canvas, {1, 1}, {1, H - 2}, topLeft);
  if (m_down && m_noBottomDownBorder) return;

  const QRgb bottomRight = m_down ? light : shadow;
  gdi::line(canvas, {W - 2, H - 2}, {W - 2, 1}, bottomRight);
  gdi::line(canvas, {W - 2, H - 2}, {1, H - 2}, bottomRight);
}

void TKestobtn::paintFlatBorder(QImage &canvas) const {
  const int W = width();
  const int H = height();
  const QRgb light = toQColor(m_colorLight).rgb();
  const QRgb shadow = toQColor(m_colorShadow).rgb();
  const QRgb topLeft = m_down ? shadow : light;
  const QRgb bottomRight = m_down ? light : shadow;
  gdi::line(canvas, {0, 0}, {W - 1, 0}, topLeft);
  gdi::line(canvas, {0, 0}, {0, H}, topLeft);
  gdi::line(canvas, {W - 1, 0}, {W - 1, H - 1}, bottomRight);
  gdi::line(canvas, {W - 1, H - 1}, {0, H - 1}, bottomRight);
}

void TKestobtn::paintFocus(QImage &canvas) const {
  const int i = m_inflateFocusRect;
  gdi::drawFocusRect(canvas, {3 - i, 3 - i, width() - 3 + i, height() - 3 + i});
}
