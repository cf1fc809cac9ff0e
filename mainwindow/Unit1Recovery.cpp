// TForm1 and the recovery copy of its unsaved edits: kept while the document is modified,
// offered at the next start after a run that did not end cleanly, written at once when the
// process is told to end, and part of the desktop session's end.

#include "Unit1.h"

#include "ErrorReport.h"
#include "FileNames.h"
#include "FileWatch.h"
#include "RecoveryFile.h"
#include "RecoveryKeeper.h"
#include "RecoverySlot.h"
#include "TSynEdit.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QSessionManager>

namespace {

QString absoluteName(const QString &fileName) {
  return fileName.isEmpty() ? QString() : filenames::absoluteName(fileName);
}

} // namespace

void TForm1::createRecovery() {
  auto origin = [this] {
    return RecoveryKeeper::Origin{absoluteName(m_currentfile), m_fileWatch->known()};
  };
  m_recovery = new RecoveryKeeper(model(), recoveryDirectory(), origin, this);
  const auto edited = [this] {
    m_closeAsksNothing = false;
    m_recovery->edited();
  };
  connect(editor, &TSynEdit::linesEdited, this, edited);
  connect(editor, &TSynEdit::linesReplaced, this, edited);
  connect(m_recovery, &RecoveryKeeper::copyFailed, this, [this](const QString &reason) {
    prompts.showWarning(
        QStringLiteral("The unsaved edits cannot be kept in a recovery copy:\n%1").arg(reason));
  });
#if QT_CONFIG(sessionmanager)
  // Direct: the session manager waits for the answer inside this call.
  connect(
      qApp, &QGuiApplication::commitDataRequest, this,
      [this](QSessionManager &manager) {
        if (!model().buffer().modified()) return;
        const bool mayAsk = manager.allowsInteraction();
        bool mayEnd = true;
        guarded(this, [&] { mayEnd = commitData(mayAsk ? SessionEnd::MayAsk : SessionEnd::NoQuestions); });
        if (mayAsk) manager.release();
        if (!mayEnd) manager.cancel();
      },
      Qt::DirectConnection);
#endif
}

void TForm1::offerRecoveredEdits() {
  auto left = RecoverySlot::claimLeftCopy(m_recovery->directory(), absoluteName(m_currentfile));
  if (!left) return;
  RecoveryCopy copy;
  try {
    copy = readRecoveryFile(left->copyPath());
  } catch (const std::exception &e) {
    prompts.showWarning(QString::fromUtf8(e.what()) + QStringLiteral("\nThe copy was left where it is."));
    return;
  }
  const QString document = m_currentfile.isEmpty() ? QStringLiteral("an unnamed document") : m_currentfile;
  switch (prompts.askRestore(document, left->copyWritten())) {
  case RestoreAnswer::Later:
    return;
  case RestoreAnswer::Discard:
    std::move(*left).discard();
    return;
  case RestoreAnswer::Restore:
    break;
  }
  // The table file stays as it is: the restored text is modified until it is saved, and a
  // save asks first when the file is no longer the version the edits were made on.
  LoadedLines lines;
  for (std::size_t i = 0; i < copy.lines.size(); ++i) lines.appendLine(copy.lines.line(i));
  model().buffer().load(std::move(lines));
  model().buffer().markUnsaved();
  if (!m_currentfile.isEmpty()) m_fileWatch->follow(m_currentfile, copy.base);
  m_recovery->adopt(std::move(*left));
}

std::string TForm1::keepEditsForExit() { return m_recovery->writeNow(); }

bool TForm1::commitData(SessionEnd end) {
  if (!model().buffer().modified()) return true;
  if (end == SessionEnd::NoQuestions) {
    const std::string failure = keepEditsForExit();
    if (!failure.empty()) qWarning("jmq-editor: the unsaved edits could not be kept: %s", failure.c_str());
  } else if (!mayReplaceDocument()) {
    return false;
  }
  m_closeAsksNothing = true;
  return true;
}
