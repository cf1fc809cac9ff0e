#pragma once
// TKestobtn: a push button that draws every pixel of itself (face, caption, optional glyph,
// a one-pixel 3D or flat frame, optional clipped corners and a dotted focus rectangle), works
// as a plain or a toggle button (`Checkbox`) and can drop down a menu after a click.
//
// The button has an enabled state of its own (`Enabled`): the widget itself stays enabled and
// focusable, so a disabled button still takes the focus and still sees mouse and key input; its
// handlers decide what a disabled button does.
//
// Setters refresh in one of three ways: invalidate (update()), repaint (repaint()) and paint at
// once, which draws the whole button before the setter returns (also repaint() here).

#include "KeyCodes.h"
#include "TColor.h"

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QFontMetrics;
class TKestobtn;

// The button and shift state are those of KeyCodes.h, shared with the editor.
using TNotifyEvent = std::function<void(TKestobtn *Sender)>;
using TMouseEvent = std::function<void(TKestobtn *Sender, ctl::TMouseButton Button,
                                       ctl::TShiftState Shift, int X, int Y)>;
// Key is a virtual-key code (VK_RETURN, VK_SPACE, ...); a handler may change it for later steps.
using TKeyEvent =
    std::function<void(TKestobtn *Sender, std::uint16_t &Key, ctl::TShiftState Shift)>;
// Key is the typed character in the ANSI code page ("?" for one it cannot hold).
using TKeyPressEvent = std::function<void(TKestobtn *Sender, char &Key)>;

class TKestobtn : public QWidget {
  Q_OBJECT

public:
  // 83 x 23, face clBtnFace, frame 15263976 / 9211020 / clBlack, "Tahoma" 11 px black, enabled.
  explicit TKestobtn(QWidget *parent = nullptr);

  int InflateFocusRect() const { return m_inflateFocusRect; }
  void setInflateFocusRect(int value);
  bool NoBottomDownBorder() const { return m_noBottomDownBorder; }
  void setNoBottomDownBorder(bool value);
  int Spacer() const { return m_spacer; }
  void setSpacer(int value);
  bool DrawFocusrect() const { return m_drawFocusrect; }
  void setDrawFocusrect(bool value);
  bool Down() const { return m_down; }
  void setDown(bool value);
  bool Checkbox() const { return m_checkbox; }
  void setCheckbox(bool value);
  QString Caption() const { return m_caption; }
  void setCaption(const QString &value);
  TColor Color() const { return m_color; }
  void setColor(TColor value);
  TColor Color_light() const { return m_colorLight; }
  void setColor_light(TColor value);
  TColor Color_shadow() const { return m_colorShadow; }
  void setColor_shadow(TColor value);
  TColor Bordercolor() const { return m_bordercolor; }
  void setBordercolor(TColor value);
  QMenu *ClickPopup() const { return m_clickPopup; }
  // Held, not owned; a destroyed menu leaves the button without a popup.
  void setClickPopup(QMenu *menu) { m_clickPopup = menu; }
  // The context menu of the base control: opened at the pointer after a right-button release,
  // whatever the button's own Enabled says. Held, not owned, like ClickPopup.
  QMenu *Popupmenu() const { return m_popupmenu; }
  void setPopupmenu(QMenu *menu) { m_popupmenu = menu; }
  // Hides QWidget::setEnabled on purpose: the widget stays enabled, only the button's look
  // and behaviour change.
  bool Enabled() const { return m_enabled; }
  void setEnabled(bool value);
  bool Roundededges() const { return m_roundededges; }
  void setRoundededges(bool value);
  bool Flat() const { return m_flat; }
  void setFlat(bool value);
  // The font itself is the widget's font(); its colour is kept here.
  TColor FontColor() const { return m_fontColor; }
  void setFontColor(TColor value);
  // A copy of the picture; an empty one means no glyph. A non-empty glyph sets `Spacer` to 2.
  const QImage &Glyph() const { return m_glyph; }
  void setGlyph(const QImage &glyph);
  void setGlyph(const QPixmap &glyph);

  // Layouts keep the button at its construction size unless told otherwise.
  QSize sizeHint() const override { return QSize(83, 23); }

  // Internal state that painting and input read; exposed read-only.
  bool HasFocus() const { return m_hasFocus; }
  bool SpaceHeld() const { return m_spaceHeld; }

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

  // Where the pointer is now, in screen coordinates (the inside test asks when it runs).
  virtual QPoint cursorScreenPos() const;
  // Opens the menu at a screen point and returns when it has closed.
  virtual void openPopup(QMenu *menu, QPoint screenPos);

private:
  enum class PressKind { Single, Double };

  // Painting (KestobtnPaint.cpp), at a screen's device pixel ratio.
  struct Placement {
    QPoint caption; // the top-left of the caption's line
    QPoint glyph;
  };
  // Where caption and glyph stand, unpressed, with the caption in a font of these metrics.
  Placement place(const QFontMetrics &metrics) const;
  // The widget's font, or a smaller size of it when the caption would not fit inside the
  // focus rectangle.
  QFont captionFont() const;
  // The stored font colour, or the palette's text colour where the stored one would be
  // unreadable on the face.
  QColor captionInk() const;
  QImage render(qreal ratio) const;
  void paintCaption(QImage &canvas, const QFont &face, QPoint at) const;
  void paintGlyph(QImage &canvas, QPoint at) const;
  void paintBevel(QImage &canvas) const;
  void paintFlatBorder(QImage &canvas) const;
  void paintFocus(QImage &canvas) const;

  void paintAtOnce() { repaint(); }
  void reassignGlyph() { setGlyph(QImage(m_glyph)); }
  void handlePress(QMouseEvent *event, PressKind kind);
  void typeCharacters(const QString &text);
  bool pointerInside() const;
  QPoint popupPoint() const { return mapToGlobal(QPoint(0, height())); }

  QImage m_glyph;
  QString m_caption;
  TColor m_color = clBtnFace;
  TColor m_fontColor = clBlack;
  bool m_hasFocus = false;
  bool m_drawFocusrect = false;
  bool m_spaceHeld = false;
  bool m_down = false;
  bool m_checkbox = false;
  TColor m_colorLight = 15263976;
  TColor m_colorShadow = 9211020;
  TColor m_bordercolor = clBlack;
  bool m_roundededges = false;
  bool m_enabled = true;
  QPointer<QMenu> m_clickPopup;
  QPointer<QMenu> m_popupmenu;
  bool m_flat = false;
  int m_spacer = 0;
  int m_inflateFocusRect = 0;
  bool m_noBottomDownBorder = true;
};
