#include "Kestobtn.h"

#include "KestobtnAccessible.h"
#include "VirtualKey.h"
#include "codepage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <optional>

using namespace ctl;

namespace {

// Shared by every button: where the keyboard paths last opened (or would have opened) the popup.
QPoint clickPopupPos;

std::optional<TMouseButton> toMouseButton(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton: return TMouseButton::mbLeft;
  case Qt::RightButton: return TMouseButton::mbRight;
  case Qt::MiddleButton: return TMouseButton::mbMiddle;
  default: return std::nullopt;
  }
}

bool isArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// A focus change that only follows the window being activated or deactivated (or a menu
// opening) is not a change of the window's active control.
bool movesActiveControl(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TKestobtn::TKestobtn(QWidget *parent) : QWidget(parent) {
  installKestobtnAccessibleFactory();
  // The paint fills every pixel, so nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(83, 23);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
  // Tab reaches the button; a click moves the focus only through the button's own handler,
  // which a disabled button skips.
  setFocusPolicy(Qt::TabFocus);
}

void TKestobtn::setInflateFocusRect(int value) {
  m_inflateFocusRect = value;
  update();
}

void TKestobtn::setNoBottomDownBorder(bool value) {
  m_noBottomDownBorder = value;
  update();
}

void TKestobtn::setSpacer(int value) {
  m_spacer = value;
  update();
}

void TKestobtn::setDrawFocusrect(bool value) {
  m_drawFocusrect = value;
  paintAtOnce();
}

void TKestobtn::setDown(bool value) {
  m_down = value;
  paintAtOnce();
}

void TKestobtn::setCheckbox(bool value) {
  m_checkbox = value;
  paintAtOnce();
}

void TKestobtn::setCaption(const QString &value) {
  m_caption = value;
  paintAtOnce();
}

void TKestobtn::setColor(TColor value) {
  m_color = value;
  reassignGlyph();
  paintAtOnce();
}

void TKestobtn::setColor_light(TColor value) {
  m_colorLight = value;
  reassignGlyph();
  paintAtOnce();
}

void TKestobtn::setColor_shadow(TColor value) {
  m_colorShadow = value;
  reassignGlyph();
  paintAtOnce();
}

void TKestobtn::setBordercolor(TColor value) {
  m_bordercolor = value;
  paintAtOnce();
}

void TKestobtn::setEnabled(bool value) {
  m_enabled = value;
  repaint();
}

void TKestobtn::setRoundededges(bool value) {
  m_roundededges = value;
  paintAtOnce();
}

void TKestobtn::setFlat(bool value) {
  m_flat = value;
  paintAtOnce();
}

void TKestobtn::setFontColor(TColor value) {
  m_fontColor = value;
  update();
}

void TKestobtn::setGlyph(const QImage &glyph) {
  m_glyph = glyph.isNull() || glyph.width() == 0 || glyph.height() == 0 ? QImage() : glyph;
  if (!m_glyph.isNull()) setSpacer(2);
  update();
}

void TKestobtn::setGlyph(const QPixmap &glyph) { setGlyph(glyph.toImage()); }

void TKestobtn::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange) update();
  QWidget::changeEvent(event);
}

QPoint TKestobtn::cursorScreenPos() const { return QCursor::pos(); }

void TKestobtn::openPopup(QMenu *menu, QPoint screenPos) { menu->exec(screenPos); }

bool TKestobtn::pointerInside() const {
  const QPoint p = cursorScreenPos();
  const QPoint o = mapToGlobal(QPoint(0, 0));
  return p.x() >= o.x() && p.x() < o.x() + width() && p.y() >= o.y() && p.y() < o.y() + height();
}

void TKestobtn::mousePressEvent(QMouseEvent *event) { handlePress(event, PressKind::Single); }

// The second press of a double click is a press like the first, flagged in the shift state.
void TKestobtn::mouseDoubleClickEvent(QMouseEvent *event) { handlePress(event, PressKind::Double); }

void TKestobtn::handlePress(QMouseEvent *event, PressKind kind) {
  const std::optional<TMouseButton> button = toMouseButton(event->button());
  if (!button) return;
  TShiftState shift = vk::shiftStateOf(event->modifiers(), event->buttons());
  if (kind == PressKind::Double) shift |= ssDouble;
  const QPoint at = event->position().toPoint();
  const QPointer<TKestobtn> self(this);
  if (m_enabled) {
    setFocus(Qt::MouseFocusReason); // runs OnEnter when the focus moves here
    if (!self) return;
    m_hasFocus = true;
    if (*button == TMouseButton::mbLeft) {
      if (pointerInside()) m_down = m_checkbox ? !m_down : true;
      paintAtOnce();
    }
  }
  if (OnMouseDown) OnMouseDown(this, *button, shift, at.x(), at.y());
}

void TKestobtn::mouseReleaseEvent(QMouseEvent *event) {
  const std::optional<TMouseButton> button = toMouseButton(event->button());
  if (!button) return;
  const TShiftState shift = vk::shiftStateOf(event->modifiers(), event->buttons());
  const QPoint at = event->position().toPoint();
  const QPointer<TKestobtn> self(this);
  if (m_enabled) {
    const bool left = *button == TMouseButton::mbLeft;
    // A plain button shows itself released before its click runs.
    if (left && !m_checkbox) {
      m_down = false;
      paintAtOnce();
    }
    const bool clicked = left && (m_checkbox || pointerInside());
    if (clicked && OnClick) OnClick(this);
    if (!self) return;
    if (m_enabled && m_clickPopup) openPopup(m_clickPopup, popupPoint());
    if (!self) return;
  }
  if (OnMouseUp) OnMouseUp(this, *button, shift, at.x(), at.y());
  if (!self) return;
  // After the button's own handling, the base control opens its context menu.
  if (*button == TMouseButton::mbRight && m_popupmenu) openPopup(m_popupmenu, cursorScreenPos());
}

void TKestobtn::keyPressEvent(QKeyEvent *event) {
  // The window takes the arrow keys to move the focus between its controls.
  if (isArrowKey(event->key()) && !(event->modifiers() & Qt::AltModifier)) {
    focusNextPrevChild(event->key() == Qt::Key_Right || event->key() == Qt::Key_Down);
    return;
  }
  std::uint16_t key = vk::fromQtKey(event->key());
  const TShiftState shift = vk::shiftStateOf(event->modifiers(), QGuiApplication::mouseButtons());
  const QString text = event->text();
  const QPointer<TKestobtn> self(this);
  // While Space is held no key-down counts, Space's own repeats included.
  if (m_enabled && !m_spaceHeld) {
    if (key == VK_SPACE) {
      m_spaceHeld = true;
      m_down = m_checkbox ? !m_down : true;
      paintAtOnce();
    }
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (!self) return;
  }
  if (key == VK_RETURN && m_enabled && OnClick) OnClick(this);
  if (!self) return;
  if (key == VK_RETURN) {
    // Let queued repaints and other waiting events run before the menu opens.
    QCoreApplication::processEvents();
    if (!self) return;
    if (m_enabled) {
      clickPopupPos = popupPoint();
      if (m_clickPopup) openPopup(m_clickPopup, clickPopupPos);
      if (!self) return;
    }
  }
  typeCharacters(text);
}

void TKestobtn::typeCharacters(const QString &text) {
  const QPointer<TKestobtn> self(this);
  for (const char32_t ch : text.toUcs4()) {
    if (!OnKeyPress) return;
    char key = static_cast<char>(codepage::CodePage::windows1252().fromUnicode(ch).value_or('?'));
    OnKeyPress(this, key);
    if (!self) return;
  }
}

void TKestobtn::keyReleaseEvent(QKeyEvent *event) {
  // A held key repeats as release/press pairs on some platforms; only the real release counts.
  if (event->isAutoRepeat()) return;
  std::uint16_t key = vk::fromQtKey(event->key());
  const TShiftState shift = vk::shiftStateOf(event->modifiers(), QGuiApplication::mouseButtons());
  const QPointer<TKestobtn> self(this);
  if (OnKeyUp) OnKeyUp(this, key, shift);
  if (!self || !m_enabled) return;
  if (key == VK_SPACE) {
    if (!m_checkbox) m_down = false; // drawn released only after the click and the menu
    m_spaceHeld = false;
    if (OnClick) OnClick(this);
    if (!self) return;
    QCoreApplication::processEvents();
    if (!self) return;
    if (m_enabled) {
      clickPopupPos = popupPoint();
      if (m_clickPopup) openPopup(m_clickPopup, clickPopupPos);
      if (!self) return;
    }
  }
  paintAtOnce();
}

void TKestobtn::focusInEvent(QFocusEvent *event) {
  const QPointer<TKestobtn> self(this);
  if (movesActiveControl(event->reason())) {
    if (OnEnter) OnEnter(this);
    if (!self) return;
    repaint();
  }
  m_hasFocus = true;
  repaint();
}

void TKestobtn::focusOutEvent(QFocusEvent *event) {
  m_hasFocus = false;
  repaint();
  if (!movesActiveControl(event->reason())) return;
  repaint();
  if (OnExit) OnExit(this);
}
