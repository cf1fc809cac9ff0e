/*
 * Qt asks the factory for a button's interface, and the adapter it gets reads the caption and
 * flags afresh on every query, keeping no copy. Actions go the other way, as key events sent
 * through the button's own handlers. Install the factory before interfaces are first requested.
 */
#include "KestobtnAccessible.h"

#include "Kestobtn.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

namespace {

QAccessibleInterface *kestobtnFactory(const QString &className, QObject *object) {
  // Qt tries class names up the inheritance chain; null passes the request on.
  if (className != QLatin1String("TKestobtn")) return nullptr;
  auto *button = qobject_cast<TKestobtn *>(object);
  return button ? new KestobtnAccessible(button) : nullptr;
}

} // namespace

void installKestobtnAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(kestobtnFactory);
    return true;
  }();
  (void)installed;
}

KestobtnAccessible::KestobtnAccessible(TKestobtn *button) : QAccessibleWidget(button, QAccessible::Button) {}

TKestobtn *KestobtnAccessible::button() const { return static_cast<TKestobtn *>(widget()); }

QString KestobtnAccessible::text(QAccessible::Text type) const {
  QString text = QAccessibleWidget::text(type);
  if (type == QAccessible::Name && text.isEmpty()) text = button()->Caption();
  return text;
}

QAccessible::State KestobtnAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  const TKestobtn *b = button();
  // The widget itself stays enabled, so the base state would miss a disabled button.
  s.disabled = !b->Enabled();
  s.checkable = b->Checkbox();
  s.checked = b->Checkbox() && b->Down();
  // Down means checked on a toggle button and pressed on a plain one, never both.
  s.pressed = !b->Checkbox() && b->Down();
  return s;
}

QStringList KestobtnAccessible::actionNames() const {
  return QStringList(pressAction()) + QAccessibleWidget::actionNames();
}

void KestobtnAccessible::doAction(const QString &actionName) {
  if (actionName != pressAction()) {
    QAccessibleWidget::doAction(actionName);
    return;
  }
  // Space down and up: the keyboard's click, with all its rules (Enabled, Checkbox, events).
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  // sendEvent returns after handling, so the stack event suffices and press precedes release.
  QApplication::sendEvent(button(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(button(), &release);
}
