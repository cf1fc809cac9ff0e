#include "ToolbarPictures.h"

#include "Contrast.h"
#include "TColor.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <functional>
#include <utility>

namespace toolbarpictures {

namespace {

constexpr int kSize = 16;

using Drawing = std::function<void(QPainter &)>;

// Draws a picture anew for every size it is asked for, so that it is as sharp on a screen
// that scales as at 16 x 16 pixels: the drawing's coordinates are those of the 16 x 16 grid,
// scaled to the pixmap. At 16 x 16 the pixels are those of the drawing itself. The other
// modes (disabled, active, selected) are made from it by the style, as for any icon.
class PictureEngine : public QIconEngine {
public:
  explicit PictureEngine(Drawing draw) : m_draw(std::move(draw)) {}

  QIconEngine *clone() const override { return new PictureEngine(m_draw); }

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State /*state*/) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(qreal(size.width()) / kSize, qreal(size.height()) / kSize);
      m_draw(p);
    }
    if (mode == QIcon::Normal) return pixmap;
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
  }

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device()->devicePixelRatioF();
    QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
  }

private:
  Drawing m_draw;
};

QIcon picture(Drawing draw) { return QIcon(new PictureEngine(std::move(draw))); }

// The colour of a picture's outlines and strokes, which must stand out from the button face: as
// drawn for the light face it was made for, or lighter on a dark face where it would vanish.
QColor ink(int red, int green, int blue) {
  return contrast::readableInk(QColor(red, green, blue), toQColor(clBtnFace), contrast::kPicture);
}

void drawSheet(QPainter &p, const QRectF &r) {
  p.setPen(QPen(ink(80, 80, 80), 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QPen(QColor(120, 120, 160), 1));
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A curved arrow: an arc from one side over the top, the head pointing down on the other side.
// `headOnLeft` flips it so that the head is on the left (undo) or the right (redo).
void drawCurvedArrow(QPainter &p, bool headOnLeft) {
  p.save();
  if (headOnLeft) {
    p.translate(kSize, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(ink(20, 60, 160), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.moveTo(3, 13);
  arc.cubicTo(2, 4, 11, 2, 12.5, 8);
  p.drawPath(arc);
  p.setPen(Qt::NoPen);
  p.setBrush(ink(20, 60, 160));
  const QPointF head[] = {{9, 7.5}, {15.5, 7.5}, {12.5, 12.5}};
  p.drawPolygon(head, 3);
  p.restore();
}

void drawGlass(QPainter &p, const QColor &rim) {
  p.setPen(QPen(ink(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(ink(rim.red(), rim.green(), rim.blue()), 1.6));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
  p.setPen(QPen(Qt::white, 1));
  p.drawArc(QRectF(3.5, 3.5, 6, 6), 100 * 16, 70 * 16);
}

} // namespace

QIcon openFolder() {
  return picture([](QPainter &p) {
    p.setPen(QPen(ink(130, 100, 0), 1));
    p.setBrush(QColor(230, 190, 40));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 225, 90));
    const QPointF front[] = {{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13.5, 13.5}};
    p.drawPolygon(front, 4);
  });
}

QIcon compactDisc() {
  return picture([](QPainter &p) {
    QRadialGradient shine(QPointF(6, 6), 9);
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(0.5, QColor(180, 200, 230));
    shine.setColorAt(1, QColor(200, 170, 220));
    p.setPen(QPen(ink(90, 90, 110), 1));
    p.setBrush(shine);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setBrush(QColor(230, 230, 230));
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 8), 1, 1);
  });
}

QIcon undoArrow() {
  return picture([](QPainter &p) { drawCurvedArrow(p, true); });
}

QIcon redoArrow() {
  return picture([](QPainter &p) { drawCurvedArrow(p, false); });
}

QIcon scissors() {
  return picture([](QPainter &p) {
    p.setPen(QPen(ink(110, 110, 120), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 1), QPointF(10, 10));
    p.drawLine(QPointF(11.5, 1), QPointF(6, 10));
    // Red rings, lightened on a dark face where plain red would fade into it.
    p.setPen(QPen(ink(200, 20, 20), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.6, 2.6);
    p.drawEllipse(QPointF(11.5, 12), 2.6, 2.6);
  });
}

QIcon twoSheets() {
  return picture([](QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    drawSheet(p, QRectF(1, 1, 8, 10));
    drawSheet(p, QRectF(6, 5, 8, 10));
  });
}

QIcon clipboard() {
  return picture([](QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ink(90, 60, 20), 1));
    p.setBrush(QColor(190, 140, 70));
    p.drawRect(1, 2, 11, 13);
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(4, 0, 5, 3);
    drawSheet(p, QRectF(6, 6, 8, 9));
  });
}

QIcon magnifier() {
  return picture([](QPainter &p) { drawGlass(p, QColor(40, 40, 60)); });
}

QIcon magnifierRed() {
  return picture([](QPainter &p) {
    drawGlass(p, QColor(40, 40, 60));
    // The red bars are what tells Replace from Find: lightened on a dark face.
    p.setPen(QPen(ink(220, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 1.5), QPointF(15, 1.5));
    p.drawLine(QPointF(11, 4.5), QPointF(15, 4.5));
  });
}

QIcon checkSign() {
  return picture([](QPainter &p) {
    p.setPen(QPen(ink(120, 0, 0), 1));
    p.setBrush(QColor(220, 20, 20));
    p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(3, 5, 10, 2);
    p.drawRect(3, 9, 10, 2);
  });
}

} // namespace toolbarpictures
