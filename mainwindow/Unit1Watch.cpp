// TForm1 and the other programs that change its current file: a notice above the editor says
// what happened and offers a reload, without taking the keyboard; a save asks before it replaces
// another program's version (DocumentSession::save).

#include "Unit1.h"

#include "DocumentSession.h"
#include "ErrorReport.h"
#include "NoticeBar.h"
#include "TSynEdit.h"
#include "model/EditorModel.h"

#include <QEvent>

void TForm1::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // A watcher misses some changes (a network file system): look again when the user comes back.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    QMetaObject::invokeMethod(this, &TForm1::checkDiskFile, Qt::QueuedConnection);
}

void TForm1::checkDiskFile() {
  // During a load the file is being read: its end makes it the version the window holds.
  if (m_loading) return;
  using Topic = NoticeBar::Topic;
  const auto keepMine = NoticeBar::Choice{QStringLiteral("&Keep mine"), nullptr};
  switch (m_session->takeNews()) {
  case FileWatch::News::None:
    return;
  case FileWatch::News::Vanished:
    notices->post(Topic::FileOnDisk,
                  QStringLiteral("%1 has been deleted or renamed by another program. The text stays "
                                 "here; Save will ask for a file name.")
                      .arg(currentfile()),
                  {keepMine});
    return;
  case FileWatch::News::Changed:
    break;
  }
  const QString edits = model().buffer().modified()
                            ? QStringLiteral(" Your unsaved edits stay here unless you reload; Save will "
                                             "ask before it replaces that version.")
                            : QString();
  notices->post(Topic::FileOnDisk,
                QStringLiteral("%1 has been changed by another program.%2").arg(currentfile(), edits),
                {{QStringLiteral("&Reload"), [this] { guarded(this, [this] { reloadChangedFile(); }); }}, keepMine});
}

void TForm1::reloadChangedFile() {
  if (m_loading) return;
  const QString file = currentfile();
  if (model().buffer().modified() && prompts.confirmReload(file) == ReloadAnswer::Keep) return;
  // A reload that fails (the file is damaged now) leaves the text and its recovery copy as they
  // are; the error report says why. The status line says "Reloaded", with the code page.
  m_openSaid = OpenSaid::Reloaded;
  openTable(file);
  m_openSaid = OpenSaid::Opened;
}
