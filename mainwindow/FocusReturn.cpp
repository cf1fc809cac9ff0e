#include "FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Whether the X server gives the keyboard focus to `window` (false where there is no X).
bool xFocusIsOn(const QWidget *window) {
  const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t *connection = x11->connection();
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
  return reply && reply->focus == window->winId();
}

} // namespace

FocusReturn::FocusReturn(QWidget *window, QWidget *fallback)
    : QObject(window), m_window(window), m_fallback(fallback) {
  qApp->installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Hide) return false;
  auto *dialog = qobject_cast<QDialog *>(watched);
  // The window's own dialogs, and the boxes without a parent that it shows (About).
  if (!dialog || (dialog->parentWidget() && dialog->parentWidget()->window() != m_window)) return false;
  // Queued: the dialog ends its closing first, and a command that goes on after it (a load)
  // processes events soon.
  QMetaObject::invokeMethod(this, &FocusReturn::giveKeysBack, Qt::QueuedConnection);
  return false;
}

void FocusReturn::giveKeysBack() {
  if (!m_window->isVisible() || m_window->isMinimized()) return;
  // Another dialog is open: it holds the keys now.
  if (QApplication::activeModalWidget()) return;
  QWidget *active = QApplication::activeWindow();
  if (active && active != m_window) return;
  if (active != m_window) {
    // The toolkit can lose the activation while X has given the window the focus (a dialog and
    // the popup of its name field closing at once): no further focus event will come, so the
    // toolkit is told. Otherwise the window manager is asked to activate the window.
    if (xFocusIsOn(m_window)) QApplication::setActiveWindow(m_window);
    else m_window->activateWindow();
  }
  if (!m_window->focusWidget() && m_fallback) m_fallback->setFocus(Qt::OtherFocusReason);
}
