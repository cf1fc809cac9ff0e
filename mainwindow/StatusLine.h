#pragma once
// The window's status line: a short text that says how the last check, save, reload, restore or
// code page guess ended ("3 problems found", "Saved table.jmq"). A screen reader hears each new
// text without the focus going there: the line is a status bar to assistive technology, named
// by its text, and every announcement tells it once that the name changed, also when the text
// is the same as before (a second check that finds the same problems is news too). It draws its
// own text, so that no other change of the widget sends a name change of its own.

#include <QString>
#include <QWidget>

class StatusLine : public QWidget {
  Q_OBJECT
public:
  explicit StatusLine(QWidget *parent = nullptr);

  void announce(const QString &text);
  const QString &text() const { return m_text; }

signals:
  // Each announcement, also on platforms without assistive technology (where Qt sends no
  // accessibility events at all).
  void announced(const QString &text);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_text;
};
