#include "StatusLine.h"

#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

// Space between the line's left edge and its text.
constexpr int kIndent = 4;

// A status bar, named by the whole text, however much of it the line has room for.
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

StatusLine::StatusLine(QWidget *parent) : QWidget(parent), m_announcer(new Announcer(this)) {
  static const bool installed = [] {
    QAccessible::installFactory(statusLineAccessible);
    return true;
  }();
  (void)installed;
}

void StatusLine::announce(const QString &text) {
  setText(text);
  m_announcer->say(text);
}

void StatusLine::speak(const QString &text) { m_announcer->say(text); }

// A text that has not been read out yet (the window was never shown) and is no longer the
// line's is not read out later: it spoke of what has been replaced.
void StatusLine::showQuietly(const QString &text) {
  m_announcer->withdraw(m_text);
  setText(text);
}

void StatusLine::clear() {
  if (m_text.isEmpty()) return;
  m_announcer->withdraw(m_text);
  setText(QString());
}

void StatusLine::setText(const QString &text) {
  m_text = text;
  update();
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

QRect StatusLine::textArea() const { return rect().adjusted(kIndent, 0, -kIndent, 0); }

// The start of the text says what happened and to which table: a long text loses its end.
QString StatusLine::shownText() const {
  return fontMetrics().elidedText(m_text, Qt::ElideRight, textArea().width());
}

void StatusLine::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}
