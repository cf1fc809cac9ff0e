#include "StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

// Space between the line's left edge and its text.
constexpr int kIndent = 4;

// A status bar is what screen readers watch for news that does not take the focus; the name
// is the text shown.
class StatusLineAccessible : public QAccessibleWidget {
public:
  explicit StatusLineAccessible(StatusLine *line) : QAccessibleWidget(line, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const StatusLine *>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface *statusLineAccessible(const QString &, QObject *object) {
  auto *line = qobject_cast<StatusLine *>(object);
  return line ? new StatusLineAccessible(line) : nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget *parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(statusLineAccessible);
    return true;
  }();
  (void)installed;
}

void StatusLine::announce(const QString &text) {
  m_text = text;
  update();
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  emit announced(text);
}

void StatusLine::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect area = rect().adjusted(kIndent, 0, -kIndent, 0);
  // A long file name is cut short with "…" rather than pushing the progress bar aside.
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(m_text, Qt::ElideMiddle, area.width()));
}
