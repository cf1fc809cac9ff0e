#pragma once
// What a screen reader is told to read out in a window: the texts its announcers tell, each read
// as the screen reader reads it, from the notification that is shown (its role and its name at
// that moment). The offscreen platform has no assistive technology, so Qt sends no
// accessibility events there: the ear hears each announcer's own signal instead. The end-to-end
// tests hear the real screen reader.

#include "Announcer.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <utility>

class ScreenReaderEar {
public:
  // Listens to every announcer of `window`.
  void listen(QWidget &window) {
    for (Announcer *announcer : window.findChildren<Announcer *>())
      QObject::connect(announcer, &Announcer::spoken, [this, announcer] {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
        m_heard << (iface && iface->role() == QAccessible::Notification ? iface->text(QAccessible::Name)
                                                                        : QStringLiteral("(not a notification)"));
      });
  }

  // What was read out since the last take.
  QStringList take() { return std::exchange(m_heard, {}); }

private:
  QStringList m_heard;
};
