/*
 * Marks frames with a dynamic property, which a factory installed once with Qt looks for when an
 * accessible interface is requested, and names scroll bars after their area.
 */
#include "AccessibleParts.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QScrollBar>

namespace {

const char *const kSeparatorMark = "jmqSeparator";

QAccessibleInterface *separatorAccessible(const QString &className, QObject *object) {
  if (className != QLatin1String("QFrame")) return nullptr;
  auto *frame = qobject_cast<QFrame *>(object);
  // Null leaves an unmarked frame to the other factories, so it keeps its usual role.
  if (!frame || !frame->property(kSeparatorMark).toBool()) return nullptr;
  return new QAccessibleWidget(frame, QAccessible::Separator);
}

} // namespace

void exposeAsSeparator(QFrame *separator) {
  static const bool installed = [] {
    QAccessible::installFactory(separatorAccessible);
    return true;
  }();
  (void)installed;
  separator->setProperty(kSeparatorMark, true);
}

void nameScrollBars(QAbstractScrollArea *area) {
  // The name is copied now, so renaming the area later needs another call.
  const QString name = area->accessibleName();
  area->verticalScrollBar()->setAccessibleName(QStringLiteral("%1, vertical").arg(name));
  area->horizontalScrollBar()->setAccessibleName(QStringLiteral("%1, horizontal").arg(name));
}
