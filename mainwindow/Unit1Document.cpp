// TForm1's document routines: loading a table into the editor, the line check with its
// panel, and saving the editor's lines as a table.

#include "Unit1.h"

#include "BufferLines.h"
#include "FileWatch.h"
#include "LineCheck.h"
#include "LocalFiles.h"
#include "RQV_dragdrop.h"
#include "RQV_progressbar.h"
#include "RecoveryKeeper.h"
#include "TSynEdit.h"
#include "TableReader.h"
#include "TableWriter.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <algorithm>
#include <new>

namespace {

// Waiting events are processed at least this often while a table loads.
constexpr qint64 kEventIntervalMs = 15;
// Lines added between two looks at the clock.
constexpr std::size_t kLinesPerClockCheck = 512;
// Lines taken from the reader before it may give the memory they came from back (a multiple
// of kLinesPerClockCheck).
constexpr std::size_t kLinesPerRelease = 128 * kLinesPerClockCheck;
// A load that runs longer than this shows its progress.
constexpr qint64 kProgressDelayMs = 300;
// A save in three steps: the check, building the file, writing it.
constexpr std::size_t kSaveSteps = 3;
// The warning after a load lists at most this many entries by number.
constexpr std::size_t kListedChanges = 12;
// Height of a message of the check results list.
constexpr int kMessageHeight = 13;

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
       {FileNewItem, FileOpenItem, FileSaveItem, FileSaveAsItem, openbutton, savebutton, syncheck})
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

void TForm1::openfile(const QString &fileName) {
  if (!isExistingFile(fileName)) return;
  const std::string path = localPath(fileName);
  const FileStamp version = FileStamp::of(fileName);
  try {
    // Only a regular file is opened: a named pipe or a device would keep the window waiting or
    // reading for ever. A file that cannot be read throws here; a damaged text throws while the
    // lines are made, which are handed to the editor only when all are made.
    TableFile table(InputFile::open(path, InputKinds::RegularFilesOnly), Reading::Copy, TextScanning::WithTheLines);
    {
      LoadState state(*this);
      fillEditor(table.reader());
    }
    m_currentfile = fileName;
    m_fileWatch->follow(fileName, version);
    model().buffer().markSaved();
    m_recovery->forget();
    warnAboutChanges(table.reader());
  } catch (const std::bad_alloc &) {
    // The lines are handed to the editor only once they are all made: it still holds its old ones.
    throw TableError("not enough memory to open " + path);
  }
  if (m_closeAfterLoad) {
    m_closeAfterLoad = false;
    close();
  }
}

// The entry lines are gathered first, one after another in one block, and handed to the
// editor in one piece: the editor shows nothing of them before the load ends anyway (its line
// list is in its update state), and one hand-over costs far less than a million single
// additions. The file's memory is given back as its entries are taken, so that a large table
// never costs its file and all its lines at once.
void TForm1::fillEditor(TableReader &reader) {
  const std::size_t count = reader.count();
  LoadedLines lines;
  lines.reserve(count, reader.expectedLineBytes());
  BlockRoom room(lines);
  QElapsedTimer sinceStart;
  sinceStart.start();
  qint64 lastEvents = 0;
  for (std::size_t done = 0; done < count;) {
    const std::size_t first = done;
    done = std::min(count, done + kLinesPerClockCheck);
    reader.writeLines(room, first, done);
    if (done % kLinesPerRelease == 0) reader.releaseEntriesBefore(done);
    const qint64 now = sinceStart.elapsed();
    if (now - lastEvents < kEventIntervalMs) continue;
    if (now >= kProgressDelayMs) setProgress(done, count);
    QApplication::processEvents();
    lastEvents = sinceStart.elapsed();
  }
  model().buffer().load(std::move(lines));
}

void TForm1::warnAboutChanges(const TableReader &reader) {
  const auto &changes = reader.changes();
  if (changes.empty()) return;
  const QString count = changes.size() == 1 ? QStringLiteral("1 entry")
                                            : QStringLiteral("%1 entries").arg(changes.size());
  QString text =
      QStringLiteral("%1 of %2 would change if the table were saved:\n").arg(count, m_currentfile);
  const std::size_t listed = std::min(changes.size(), kListedChanges);
  for (std::size_t i = 0; i < listed; ++i) text += QLatin1Char('\n') + describe(changes[i]);
  if (changes.size() > listed) text += QStringLiteral("\nand %1 more").arg(changes.size() - listed);
  prompts.showWarning(text);
}

bool TForm1::checklines() {
  model().setReadOnly(true);
  errlist->clear();
  const std::vector<std::string> messages = checkLines(BufferLines(model().buffer()));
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

  if (!checklines()) return SaveResult::CheckFailed;
  showStep(1);
  const std::string image = buildTable(BufferLines(model().buffer()));
  showStep(2);
  const QString target = forcedJmqName(fileName);
  // The forced extension can name another file than the one chosen: replace it only when asked.
  if (target != fileName && target != m_currentfile && isExistingFile(target) &&
      prompts.confirmReplace(target) == OverwriteAnswer::Keep)
    return SaveResult::Cancelled;
  if (!mayOverwrite(target)) return SaveResult::Cancelled;
  // A failure leaves the old file as it was and the document modified: the report says why.
  writeFileAtomically(localPath(target), image, SpecialTarget::Refuse);
  m_fileWatch->follow(target, FileStamp::of(target));
  m_currentfile = target;
  model().buffer().markSaved();
  m_recovery->forget();
  return SaveResult::Written;
}
