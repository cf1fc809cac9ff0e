#pragma once
// Gives the keys back to a window when one of its dialogs closes: the Open and Save dialogs,
// a question, an error report, Find and Replace, About. Whatever closes the dialog (a button,
// Enter in a file name field whose completion list is open, Escape), the window is activated
// again and, when nothing of it holds the focus, `fallback` gets it. Without this the window
// can be left inactive with nothing focused after a dialog (the toolkit loses the activation
// when a dialog and its popup close at once), the keys then reach it unheard by a screen reader.

#include <QObject>
#include <QPointer>

class QWidget;

class FocusReturn : public QObject {
  Q_OBJECT
public:
  // Watches the dialogs of `window` for the life of the window.
  FocusReturn(QWidget *window, QWidget *fallback);

  // Activates the window and puts the keys in it now, when no other of its dialogs is open.
  void giveKeysBack();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *m_window;
  QPointer<QWidget> m_fallback;
};
