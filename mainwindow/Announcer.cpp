/*
 * Tells a text at once when the window is visible, and otherwise queues it in m_waiting. While
 * texts wait, an event filter on the window watches for its activation, which queues
 * tellWaiting(). Both ways end in tell(), which stores the text where the accessible interface
 * reads its name and then sends the events.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

#include <utility>

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
  explicit AnnouncerAccessible(Announcer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const Announcer *>(widget())->said();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface *announcerAccessible(const QString &, QObject *object) {
  auto *announcer = qobject_cast<Announcer *>(object);
  return announcer ? new AnnouncerAccessible(announcer) : nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(announcerAccessible);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("announcer"));
  setFixedSize(0, 0);
  hide();
}

void Announcer::say(const QString &text) {
  if (window()->isVisible()) {
    tell(text);
    return;
  }
  // Only the first waiting text installs the filter; it stays until the list is empty again.
  if (m_waiting.isEmpty()) window()->installEventFilter(this);
  m_waiting.append(text);
}

void Announcer::withdraw(const QString &text) {
  // Removes one match only, so a text that waits twice is still told once.
  if (!m_waiting.removeOne(text) || !m_waiting.isEmpty()) return;
  window()->removeEventFilter(this);
}

bool Announcer::eventFilter(QObject *watched, QEvent *event) {
  // Queued: the window's activation and focus are read first.
  if (watched == window() && event->type() == QEvent::WindowActivate)
    QMetaObject::invokeMethod(this, &Announcer::tellWaiting, Qt::QueuedConnection);
  return false;
}

void Announcer::tellWaiting() {
  // The list can be empty by now: the last text may have been withdrawn, or an earlier queued call
  // may have told them all.
  if (m_waiting.isEmpty()) return;
  window()->removeEventFilter(this);
  // Emptied before telling, so a text that starts to wait meanwhile is kept and installs the
  // filter anew.
  const QStringList waiting = std::exchange(m_waiting, {});
  for (const QString &text : waiting) tell(text);
}

void Announcer::tell(const QString &text) {
  m_said = text;
  // The name first: assistive technology caches names and reads the new one only when told.
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  emit spoken(text);
}
