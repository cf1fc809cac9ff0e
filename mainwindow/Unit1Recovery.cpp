// TForm1 and its document session: the edits that reach the recovery copy, the notices the
// session gives, the process's and the desktop session's end.

#include "Unit1.h"

#include "DocumentSession.h"
#include "ErrorReport.h"
#include "NoticeBar.h"
#include "RecoveryKeeper.h"
#include "StatusLine.h"
#include "TSynEdit.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSessionManager>

void TForm1::createSession() {
  m_session = new DocumentSession(model().buffer(), prompts, this);
  const auto edited = [this] {
    m_closeAsksNothing = false;
    m_session->edited();
    // The lines tell of a change before its undo step is recorded, so whether the text differs
    // from the file is known once the change has ended.
    QMetaObject::invokeMethod(this, &TForm1::showTitle, Qt::QueuedConnection);
  };
  connect(editor, &TSynEdit::linesEdited, this, edited);
  connect(editor, &TSynEdit::linesReplaced, this, edited);
  // A load, a save, New and a restored copy change the name or the save point.
  connect(m_session, &DocumentSession::currentChanged, this, &TForm1::showTitle);
  // A change is looked at when it happens and when the window becomes active again (a
  // watcher misses some changes); either way it only posts a notice.
  connect(m_session, &DocumentSession::fileActivity, this,
          [this] { QMetaObject::invokeMethod(this, &TForm1::checkDiskFile, Qt::QueuedConnection); });
  // What the status line and the notices said was about the table before.
  connect(m_session, &DocumentSession::currentChanged, this, [this] {
    status->clear();
    notices->dismiss(NoticeBar::Topic::FileOnDisk);
    notices->dismiss(NoticeBar::Topic::RestoredEdits);
    notices->dismiss(NoticeBar::Topic::CodePage);
  });
  connect(m_session, &DocumentSession::codePageChanged, this, &TForm1::showCodePage);
  connect(m_session, &DocumentSession::codePageFound, this, &TForm1::sayCodePageFound);
  connect(m_session, &DocumentSession::editsRestored, this, [this](const QDateTime &written) {
    const QString where = currentfile().isEmpty() ? QStringLiteral("an unnamed document") : currentfile();
    // The notice speaks: the line only shows it.
    status->showQuietly(QStringLiteral("Restored the unsaved edits of %1")
                            .arg(currentfile().isEmpty() ? where : QFileInfo(currentfile()).fileName()));
    notices->post(NoticeBar::Topic::RestoredEdits,
                  QStringLiteral("Unsaved edits kept on %1 were restored into %2. They are not saved yet.")
                      .arg(QLocale().toString(written, QLocale::ShortFormat), where),
                  {{QStringLiteral("Close"), nullptr}});
  });
  connect(&m_session->recovery(), &RecoveryKeeper::copyFailed, this, [this](const QString &reason) {
    notices->post(NoticeBar::Topic::RecoveryCopy,
                  QStringLiteral("The unsaved edits cannot be kept in a recovery copy:\n%1").arg(reason),
                  {{QStringLiteral("Close"), nullptr}});
  });
  connect(&m_session->recovery(), &RecoveryKeeper::copyUpdated, this,
          [this] { notices->dismiss(NoticeBar::Topic::RecoveryCopy); });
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

void TForm1::showTitle() {
  const Unsaved unsaved = model().buffer().modified() ? Unsaved::Yes : Unsaved::No;
  setWindowTitle(mainWindowTitle(currentfile(), unsaved));
}

std::string TForm1::keepEditsForExit() { return m_session->keepEditsForExit(); }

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
