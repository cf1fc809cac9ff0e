// TForm1's document routines: loading a table into the editor, the line check with its
// panel, and saving the editor's lines as a table. The reading and writing themselves, and the
// file they make current, are the document session's.

#include "Unit1.h"

#include "BufferLines.h"
#include "DocumentSession.h"
#include "ErrorReport.h"
#include "LineCheck.h"
#include "LocalFiles.h"
#include "RQV_dragdrop.h"
#include "RQV_progressbar.h"
#include "StatusLine.h"
#include "TSynEdit.h"
#include "TableBuilder.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>
#include <new>

namespace {

// Waiting events are processed at least this often while a table loads.
constexpr qint64 kEventIntervalMs = 15;
// A load that runs longer than this shows its progress.
constexpr qint64 kProgressDelayMs = 300;
// A save in two steps: checking the lines while the file is built, writing it.
constexpr std::size_t kSaveSteps = 2;
// The warning after a load lists at most this many entries by number.
constexpr std::size_t kListedChanges = 12;
// Height of a message of the check results list.
constexpr int kMessageHeight = 13;

// The outcome of a check as the status line says it.
QString problemsFound(int count) {
  if (count == 0) return QStringLiteral("no problems");
  if (count == 1) return QStringLiteral("1 problem found");
  return QStringLiteral("%1 problems found").arg(count);
}

QString describe(const EntryChange &change) {
  return QStringLiteral("entry %1: %2").arg(change.entry).arg(QString::fromStdString(describeChange(change)));
}

} // namespace

// For the time of a load: file commands and drops refused, the editor read-only and its line
// list in its update state. Everything is put back also when the load ends with an error.
class TForm1::LoadState {
public:
  explicit LoadState(TForm1 &form) : m_form(form), m_wasReadOnly(form.model().readOnly()) {
    m_form.m_loading = true;
    m_form.m_closeAfterLoad = false;
    m_form.setFileCommandsEnabled(false);
    m_form.model().setReadOnly(true);
    m_form.model().beginUpdate();
  }
  ~LoadState() {
    m_form.model().endUpdate();
    m_form.model().setReadOnly(m_wasReadOnly);
    m_form.setFileCommandsEnabled(true);
    m_form.setProgress(0, 0);
    m_form.m_loading = false;
  }
  LoadState(const LoadState &) = delete;
  LoadState &operator=(const LoadState &) = delete;

private:
  TForm1 &m_form;
  bool m_wasReadOnly;
};

void TForm1::setFileCommandsEnabled(bool enabled) {
  for (QAction *action :
       {FileNewItem, FileOpenItem, FileSaveItem, FileSaveAsItem, openbutton, savebutton, syncheck, Syntaxcheck1})
    action->setEnabled(enabled);
  RQV_dragdrop1->setActive(enabled);
}

void TForm1::setProgress(std::size_t done, std::size_t total) {
  if (total == 0) {
    progressbar->setValue(0);
    return;
  }
  // The bar counts in thousandths, so that any number of entries fits its int range.
  progressbar->setMaximum(1000);
  progressbar->setValue(static_cast<int>(done * 1000 / total));
}

const QString &TForm1::currentfile() const { return m_session->currentFile(); }

void TForm1::openfile(const QString &fileName) {
  if (!isExistingFile(fileName)) return;
  std::vector<EntryChange> changes;
  {
    LoadState state(*this);
    QElapsedTimer sinceStart;
    sinceStart.start();
    qint64 lastEvents = 0;
    changes = m_session->open(fileName, [&](std::size_t done, std::size_t total) {
      const qint64 now = sinceStart.elapsed();
      if (now - lastEvents < kEventIntervalMs) return;
      if (now >= kProgressDelayMs) setProgress(done, total);
      QApplication::processEvents();
      lastEvents = sinceStart.elapsed();
    });
  }
  warnAboutChanges(changes);
  // A change made while the file was read was seen while changes were not looked at.
  QMetaObject::invokeMethod(this, &TForm1::checkDiskFile, Qt::QueuedConnection);
  if (m_closeAfterLoad) {
    m_closeAfterLoad = false;
    close();
  }
}

void TForm1::announce(const QString &text) { status->announce(text); }

void TForm1::syncheckClick() {
  checklines();
  announce(problemsFound(errlist->count()));
}

bool TForm1::openReported(const QString &fileName) {
  // Before the window is shown (a start), the report has no window to stand over.
  bool opened = false;
  guarded(isVisible() ? this : nullptr, [&] {
    openfile(fileName);
    opened = true;
  });
  return opened;
}

bool TForm1::openTable(const QString &fileName) {
  const bool opened = openReported(fileName);
  // The keys go to the table just opened, wherever they were before.
  if (opened) editor->setFocus();
  m_session->offerLeftEdits(DocumentSession::Offer::OfTable, fileName,
                            opened ? DocumentSession::TableOpened::Yes : DocumentSession::TableOpened::No);
  return opened;
}

void TForm1::warnAboutChanges(const std::vector<EntryChange> &changes) {
  if (changes.empty()) return;
  const QString count = changes.size() == 1 ? QStringLiteral("1 entry")
                                            : QStringLiteral("%1 entries").arg(changes.size());
  QString text =
      QStringLiteral("%1 of %2 would change if the table were saved:\n").arg(count, currentfile());
  const std::size_t listed = std::min(changes.size(), kListedChanges);
  for (std::size_t i = 0; i < listed; ++i) text += QLatin1Char('\n') + describe(changes[i]);
  if (changes.size() > listed) text += QStringLiteral("\nand %1 more").arg(changes.size() - listed);
  prompts.showWarning(text);
}

bool TForm1::checklines() { return showCheckResults(checkLines(BufferLines(model().buffer()))); }

bool TForm1::showCheckResults(const std::vector<std::string> &messages) {
  model().setReadOnly(true);
  errlist->clear();
  // All messages go into the list in one insertion: one at a time, a million failing lines
  // would keep the window busy for minutes. The list has uniform item sizes, so the first
  // item's height is every item's height.
  QStringList items;
  items.reserve(static_cast<qsizetype>(messages.size()));
  for (const std::string &message : messages) items.append(QString::fromStdString(message));
  errlist->addItems(items);
  if (errlist->count() > 0) errlist->item(0)->setSizeHint(QSize(0, kMessageHeight));
  if (!messages.empty()) erroroutput->show();
  model().setReadOnly(false);
  return messages.empty();
}

TForm1::SaveResult TForm1::savefile(const QString &fileName) {
  // A long save shows its steps (check, build, write) on the bar, painted at once: a save
  // processes no events, so that nothing can change the lines while they are written.
  QElapsedTimer sinceStart;
  sinceStart.start();
  auto showStep = [&](std::size_t step) {
    if (sinceStart.elapsed() < kProgressDelayMs) return;
    setProgress(step, kSaveSteps);
    progressbar->repaint();
  };
  struct ProgressReset {
    TForm1 &form;
    ~ProgressReset() { form.setProgress(0, 0); }
  } reset{*this};

  // The lines are checked and the file is built in the same pass over them; a line that breaks
  // a rule ends the building, and the check goes on to list every message.
  TableBuilder table;
  forEachLine(BufferLines(model().buffer()), [&table](std::size_t, std::string_view line) { table.addLine(line); });
  if (!showCheckResults(table.finish())) {
    announce(QStringLiteral("Not saved: %1").arg(problemsFound(errlist->count())));
    return SaveResult::CheckFailed;
  }
  showStep(1);
  const QString target = forcedJmqName(fileName);
  // The forced extension can name another file than the one chosen: replace it only when asked.
  if (target != fileName && target != currentfile() && isExistingFile(target) &&
      prompts.confirmReplace(target) == OverwriteAnswer::Keep)
    return SaveResult::Cancelled;
  try {
    if (m_session->save(target, table) == DocumentSession::SaveOutcome::OtherVersionKept) return SaveResult::Cancelled;
  } catch (const std::exception &error) {
    // The error report says it in full; the status line keeps it on one line.
    const QString reason = QString::fromUtf8(error.what()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    announce(QStringLiteral("Not saved: %1").arg(reason));
    throw;
  }
  announce(QStringLiteral("Saved %1").arg(QFileInfo(target).fileName()));
  return SaveResult::Written;
}
