// TForm1 and the other programs that change its current file: when the window becomes active
// it offers to reload a changed file or says that the file changed under its edits, and a save
// asks before it replaces another program's version.

#include "Unit1.h"

#include "ErrorReport.h"
#include "FileWatch.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>

void TForm1::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // Queued: a question must not open in the middle of the activation itself.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    QMetaObject::invokeMethod(this, &TForm1::checkDiskFile, Qt::QueuedConnection);
}

void TForm1::checkDiskFile() {
  // A question open elsewhere, or a load under way: the next activation looks again.
  if (m_loading || m_checkingDisk || QApplication::activeModalWidget()) return;
  const QScopedValueRollback checking(m_checkingDisk, true);
  guarded(this, [this] {
    switch (m_fileWatch->takeNews()) {
    case FileWatch::News::None:
      return;
    case FileWatch::News::Vanished:
      prompts.showWarning(QStringLiteral("%1 has been deleted or renamed by another program.\n"
                                         "The text stays here; Save will ask for a file name.")
                              .arg(m_currentfile));
      return;
    case FileWatch::News::Changed:
      break;
    }
    if (model().buffer().modified()) {
      prompts.showWarning(QStringLiteral("%1 has been changed by another program.\nYour edits "
                                         "stay here; Save will ask before it replaces that version.")
                              .arg(m_currentfile));
      return;
    }
    if (prompts.askReload(m_currentfile) == ReloadAnswer::Reload) openfile(m_currentfile);
  });
}

bool TForm1::mayOverwrite(const QString &target) {
  if (!m_fileWatch->follows(target) || !m_fileWatch->otherVersionOnDisk()) return true;
  return prompts.confirmOverwriteChanged(target) == OverwriteAnswer::Replace;
}
