#pragma once
// The window's status line: a short text about the open table that says how the last check,
// save, reload, restore or code page guess ended ("3 problems found", "Saved table.jmq"). A
// screen reader speaks each new text without the focus going there (through its Announcer),
// also when it is the same as before: a second check that finds the same problems is news too.
// What a notice says as well is shown quietly, so that it is heard once.
// To assistive technology the line is a status bar named by its whole text; on the screen a
// text too long for the line is cut short at its end with "…".

#include <QString>
#include <QWidget>

class Announcer;

class StatusLine : public QWidget {
  Q_OBJECT
public:
  explicit StatusLine(QWidget *parent = nullptr);

  // Shows `text` and speaks it.
  void announce(const QString &text);
  // Speaks `text` and leaves the line as it is: news the window itself keeps quiet about.
  void speak(const QString &text);
  // Shows `text` without a word: news that a notice posted with it speaks, with the notice's
  // keys (a second utterance would cut the first short).
  void showQuietly(const QString &text);
  // Empties the line without a word: what it said was about another table.
  void clear();
  const QString &text() const { return m_text; }
  // What the line shows of the text at its present width.
  QString shownText() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRect textArea() const;
  void setText(const QString &text);

  QString m_text;
  Announcer *m_announcer;
};
