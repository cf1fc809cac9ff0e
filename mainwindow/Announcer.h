#pragma once
// Speaks a short text to a screen reader without moving the focus and without showing anything:
// an outcome ("4 problems found", "Saved menu.jmq") or a notice. To assistive technology it is
// an invisible notification whose name is the last text said; each text is told as the
// notification being shown, which is what screen readers read out at once, also when the same
// text is said twice in a row. The widget itself is never shown and takes no room.
//
// What is said before its window was first shown (a table opened from the command line) is said
// once the window is active, after the screen reader has read the window itself.
//
// Made a child of a status bar, the notification is read as the status bar's news (its text
// alone); elsewhere the screen reader may say "notification" before it.

#include <QString>
#include <QStringList>
#include <QWidget>

class Announcer : public QWidget {
  Q_OBJECT
public:
  explicit Announcer(QWidget *parent);

  void say(const QString &text);
  // `text`, said while the window had never been shown, is not told after all: what it spoke of
  // has gone before anyone could hear it.
  void withdraw(const QString &text);
  // The last text said; empty before the first.
  const QString &said() const { return m_said; }

signals:
  // Each text as it is told, also on platforms without assistive technology (where Qt sends no
  // accessibility events at all).
  void spoken(const QString &text);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void tell(const QString &text);
  void tellWaiting();

  QString m_said;
  // Said while the window had never been shown, in order.
  QStringList m_waiting;
};
