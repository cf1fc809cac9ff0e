// The document session and recovery copies: this document's own copy while it holds unsaved
// edits, and the copies that earlier runs left, offered whenever a table is opened and at a
// start without one.

#include "DocumentSession.h"

#include "FileNames.h"
#include "LocalFiles.h"
#include "RecoveryFile.h"
#include "RecoveryKeeper.h"
#include "RecoverySlot.h"
#include "model/LineBuffer.h"

#include <QFileInfo>

#include <utility>

namespace {

QString absoluteName(const QString &fileName) {
  return fileName.isEmpty() ? QString() : filenames::absoluteName(fileName);
}

// Whether the window could open the table now: it is a regular file that reads without damage.
bool tableCanBeOpened(const QString &fileName) {
  try {
    const TableFile table(InputFile::open(localPath(fileName), InputKinds::RegularFilesOnly), Reading::Copy);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// The question's facts about a copy of edits of `table` (absolute, or empty when unnamed).
prompts::LeftEdits describe(const RecoveryCopy &copy, const QDateTime &written, bool tableLost) {
  prompts::LeftEdits edits;
  edits.table = copy.fileName;
  edits.tableLost = tableLost;
  edits.written = written;
  if (copy.fileName.isEmpty()) return edits;
  // The table was written after the copy: by a save here after the edits were left, or by
  // another program. The edits were made on an older version than the file holds now.
  const FileStamp now = FileStamp::of(copy.fileName);
  const qint64 writtenNs = written.toMSecsSinceEpoch() * 1'000'000;
  if (now.exists && now != copy.base && now.modifiedNs > writtenNs) {
    edits.olderThanTable = true;
    edits.tableWritten = QDateTime::fromMSecsSinceEpoch(now.modifiedNs / 1'000'000);
  }
  return edits;
}

} // namespace

void DocumentSession::createRecovery() {
  auto origin = [this] { return RecoveryKeeper::Origin{absoluteName(m_currentFile), m_watch->known(), m_codePage}; };
  m_recovery = new RecoveryKeeper(m_lines, recoveryDirectory(), origin, this);
}

void DocumentSession::edited() { m_recovery->edited(); }

void DocumentSession::editsGivenUp() { m_recovery->forget(); }

std::string DocumentSession::keepEditsForExit() { return m_recovery->writeNow(); }

void DocumentSession::offerLeftEdits(Offer offer, const QString &table, TableOpened opened) {
  const QString wanted = absoluteName(table);
  for (RecoverySlot &slot : RecoverySlot::claimLeftCopies(m_recovery->directory())) {
    RecoveryCopy header;
    try {
      header = readRecoveryHeader(slot.copyPath());
    } catch (const std::exception &e) {
      setAsideDamagedCopy(std::move(slot), e.what());
      continue;
    }
    bool tableLost = false;
    if (offer == Offer::OfTable) {
      if (header.fileName != wanted) continue;
      tableLost = opened == TableOpened::No;
    } else if (!header.fileName.isEmpty()) {
      if (tableCanBeOpened(header.fileName)) continue; // offered when that table is opened
      tableLost = true;
    }
    // Restored, the edits are the table just opened, under the name the user gave it; else
    // an unnamed document, which Save asks a name for.
    const QString document = offer == Offer::OfTable && !tableLost ? table : QString();
    if (offerCopy(std::move(slot), document, tableLost)) return;
  }
}

bool DocumentSession::offerCopy(RecoverySlot slot, const QString &document, bool tableLost) {
  const QDateTime written = slot.copyWritten();
  RecoveryCopy copy;
  try {
    copy = readRecoveryFile(slot.copyPath());
  } catch (const std::exception &e) {
    setAsideDamagedCopy(std::move(slot), e.what());
    return false;
  }
  switch (m_prompts.askRestore(describe(copy, written, tableLost))) {
  case prompts::RestoreAnswer::Later:
    return false;
  case prompts::RestoreAnswer::Discard:
    std::move(slot).discard();
    return false;
  case prompts::RestoreAnswer::Restore:
    break;
  }
  // The table file stays as it is: the restored text is modified until it is saved, and a
  // save asks first when the file is no longer the version the edits were made on.
  LoadedLines lines;
  lines.reserve(copy.lines.size(), 0);
  for (std::size_t i = 0; i < copy.lines.size(); ++i) lines.appendLine(copy.lines.line(i));
  m_lines.load(std::move(lines));
  setCodePage(copy.codePage);
  becomeCurrent(document, document.isEmpty() ? FileStamp{} : copy.base, LinesState::Unsaved);
  m_recovery->adopt(std::move(slot));
  emit editsRestored(written);
  return true;
}

void DocumentSession::setAsideDamagedCopy(RecoverySlot slot, const std::string &damage) {
  const QString aside = std::move(slot).setAside();
  m_prompts.showWarning(QString::fromStdString(damage) +
                        (aside.isEmpty() ? QStringLiteral("\nThe copy was left where it is.")
                                         : QStringLiteral("\nThe copy was kept as %1.").arg(aside)));
}
