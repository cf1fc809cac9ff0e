#pragma once
// Notices inside the window, above the editor: what another program did to the open file, a
// recovery copy that cannot be written, edits restored from a copy, the code page a table was
// opened in, characters typed or pasted that the code page cannot hold. A notice never takes the
// keyboard: typing goes on into the document while it stands, and its choices are buttons that
// Tab or their Alt key reaches. Each topic has at most one notice; a newer one of the same
// topic takes its place instead of stacking up. A screen reader speaks each notice as it is
// posted (through the bar's Announcer), with the keys of its choices; one dismissed before its
// window was first shown is not spoken.

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class Announcer;
class QBoxLayout;

class NoticeBar : public QWidget {
  Q_OBJECT
public:
  enum class Topic { FileOnDisk, RecoveryCopy, RestoredEdits, CodePage, Characters };
  struct Choice {
    QString caption; // with "&" before the letter that Alt reaches it by, if any
    std::function<void()> chosen;
  };

  explicit NoticeBar(QWidget *parent = nullptr);

  // Shows `text` with `choices` (each button dismisses the notice before it calls its choice),
  // in place of the topic's notice if one stands.
  void post(Topic topic, const QString &text, std::vector<Choice> choices);
  void dismiss(Topic topic);
  // The topic's text; empty when no notice of it stands.
  QString text(Topic topic) const;

signals:
  // A notice was dismissed by one of its buttons: the window gives the focus back to the text.
  void choiceMade();

private:
  QBoxLayout *m_column;
  Announcer *m_announcer;
  struct Posted {
    QWidget *notice;
    QString spoken;
  };
  std::map<Topic, Posted> m_notices;
};
