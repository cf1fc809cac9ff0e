#include "NoticeBar.h"

#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kNoticeName = QStringLiteral("notice");

// A notice is an alert to assistive technology, for whoever goes looking for it; it is its
// Announcer that makes a screen reader read it out when it appears.
QAccessibleInterface *noticeAccessible(const QString &, QObject *object) {
  auto *frame = qobject_cast<QFrame *>(object);
  if (!frame || frame->objectName() != kNoticeName) return nullptr;
  return new QAccessibleWidget(frame, QAccessible::AlertMessage);
}

// What is spoken of a notice: its text, then the keys of its choices ("Alt+R: Reload."), so
// that a choice can be made without first going to look for the buttons.
QString spokenNotice(const QString &text, const std::vector<NoticeBar::Choice> &choices) {
  QString spoken = text;
  for (const NoticeBar::Choice &choice : choices) {
    const QKeySequence key = QKeySequence::mnemonic(choice.caption);
    if (key.isEmpty()) continue;
    spoken += QStringLiteral(" %1: %2.").arg(key.toString(QKeySequence::NativeText),
                                            QString(choice.caption).remove(QLatin1Char('&')));
  }
  return spoken;
}

} // namespace

NoticeBar::NoticeBar(QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_announcer(new Announcer(this)) {
  static const bool installed = [] {
    QAccessible::installFactory(noticeAccessible);
    return true;
  }();
  (void)installed;
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  hide();
}

void NoticeBar::post(Topic topic, const QString &text, std::vector<Choice> choices) {
  dismiss(topic);
  auto *notice = new QFrame(this);
  notice->setObjectName(kNoticeName);
  notice->setFrameShape(QFrame::StyledPanel);
  // The tooltip colours: a light strip on a light desktop and a dark one on a dark desktop,
  // always with a readable text colour for its face.
  notice->setBackgroundRole(QPalette::ToolTipBase);
  notice->setForegroundRole(QPalette::ToolTipText);
  notice->setAutoFillBackground(true);
  notice->setAccessibleName(text);
  auto *row = new QHBoxLayout(notice);
  row->setContentsMargins(6, 3, 3, 3);
  auto *label = new QLabel(text, notice);
  label->setObjectName(QStringLiteral("noticeText"));
  label->setWordWrap(true);
  label->setForegroundRole(QPalette::ToolTipText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(label, 1);
  const QString spoken = spokenNotice(text, choices);
  for (Choice &choice : choices) {
    auto *button = new QPushButton(choice.caption, notice);
    button->setAutoDefault(false);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, topic, chosen = std::move(choice.chosen)] {
      // The notice goes first: a choice may post a new notice of the same topic.
      const auto call = chosen;
      dismiss(topic);
      emit choiceMade();
      if (call) call();
    });
  }
  m_column->addWidget(notice);
  m_notices[topic] = {notice, spoken};
  QWidget::show();
  m_announcer->say(spoken);
}

void NoticeBar::dismiss(Topic topic) {
  const auto found = m_notices.find(topic);
  if (found == m_notices.end()) return;
  const Posted posted = found->second;
  m_notices.erase(found);
  m_announcer->withdraw(posted.spoken);
  QWidget *notice = posted.notice;
  notice->hide();
  // Later: the button whose click dismissed it is still inside its handler.
  notice->deleteLater();
  if (m_notices.empty()) hide();
}

QString NoticeBar::text(Topic topic) const {
  const auto found = m_notices.find(topic);
  return found == m_notices.end() ? QString() : found->second.notice->accessibleName();
}
