// The document session: the current file, loading, saving and the watch on the file. The
// recovery copy and the left edits of earlier runs are in DocumentSessionRecovery.cpp.

#include "DocumentSession.h"

#include "AtomicWrite.h"
#include "BufferLines.h"
#include "CodePageGuess.h"
#include "FileNames.h"
#include "LocalFiles.h"
#include "RecoveryKeeper.h"
#include "TableBuilder.h"
#include "TableReader.h"
#include "model/LineBuffer.h"

#include <algorithm>
#include <new>

namespace {

// Lines written into the editor's block between two reports of progress.
constexpr std::size_t kLinesPerBatch = 512;
// Lines taken from the reader before it may give the memory they came from back (a multiple
// of kLinesPerBatch).
constexpr std::size_t kLinesPerRelease = 128 * kLinesPerBatch;

} // namespace

DocumentSession::DocumentSession(LineBuffer &lines, Prompts &prompts, QObject *parent)
    : QObject(parent), m_lines(lines), m_prompts(prompts), m_watch(new FileWatch(this)) {
  connect(m_watch, &FileWatch::activity, this, &DocumentSession::fileActivity);
  createRecovery();
}

DocumentSession::~DocumentSession() = default;

void DocumentSession::becomeCurrent(const QString &fileName, const FileStamp &version, LinesState state) {
  m_currentFile = fileName;
  if (fileName.isEmpty()) m_watch->stop();
  else m_watch->follow(fileName, version);
  if (state == LinesState::Saved) {
    m_lines.markSaved();
    m_recovery->forget();
  } else {
    m_lines.markUnsaved();
  }
  emit currentChanged();
}

std::vector<EntryChange> DocumentSession::open(const QString &fileName, const LoadProgress &progress) {
  const std::string path = localPath(fileName);
  // Taken before the file is read: a change made while it is read then counts as a change.
  const FileStamp version = FileStamp::of(fileName);
  try {
    // Only a regular file is opened: a named pipe or a device would keep the window waiting or
    // reading for ever. A file that cannot be read throws here; a damaged text throws while the
    // lines are made, which are handed to the editor only when all are made.
    TableFile table(InputFile::open(path, InputKinds::RegularFilesOnly), Reading::Copy, TextScanning::WithTheLines);
    readLines(table.reader(), progress);
    becomeCurrent(fileName, version, LinesState::Saved);
    const CodePageFound found = findCodePage(fileName);
    setCodePage(found.page);
    emit codePageFound(found);
    return table.reader().changes();
  } catch (const std::bad_alloc &) {
    // The lines are handed to the editor only once they are all made: it still holds its old ones.
    throw TableError("not enough memory to open " + path);
  }
}

// The entry lines are gathered first, one after another in one block, and handed to the
// editor in one piece: the editor shows nothing of them before the load ends anyway, and one
// hand-over costs far less than a million single additions. The file's memory is given back as
// its entries are taken, so that a large table never costs its file and all its lines at once.
void DocumentSession::readLines(TableReader &reader, const LoadProgress &progress) {
  const std::size_t count = reader.count();
  LoadedLines lines;
  lines.reserve(count, reader.expectedLineBytes());
  BlockRoom room(lines);
  for (std::size_t done = 0; done < count;) {
    const std::size_t first = done;
    done = std::min(count, done + kLinesPerBatch);
    reader.writeLines(room, first, done);
    if (done % kLinesPerRelease == 0) reader.releaseEntriesBefore(done);
    progress(done, count);
  }
  m_lines.load(std::move(lines));
}

// The version a save may replace is the one on disk when it begins: the one this window loaded
// or saved, or another that the user agreed to replace. Another one that lands while the table
// is written stops the replace until the user has answered.
DocumentSession::SaveOutcome DocumentSession::save(const QString &target, const TableBuilder &table) {
  // A failure leaves the old file as it was and the document modified: the report says why.
  AtomicWrite write(localPath(target));
  const FileIdentity &onDisk = write.before();
  const bool replacesAnother = m_watch->follows(target) && onDisk.exists && onDisk != m_watch->known();
  if (replacesAnother && !mayReplaceOtherVersion(target)) return SaveOutcome::OtherVersionKept;
  write.write(table.parts());
  if (write.replaceIfStill(onDisk) == AtomicWrite::Outcome::FileChanged) {
    if (!mayReplaceOtherVersion(target)) return SaveOutcome::OtherVersionKept;
    write.replace();
  }
  // What this save wrote, even when another program's version has taken its place since.
  becomeCurrent(target, FileStamp{write.written()}, LinesState::Saved);
  return SaveOutcome::Written;
}

bool DocumentSession::mayReplaceOtherVersion(const QString &target) {
  return m_prompts.confirmOverwriteChanged(target) == prompts::OverwriteAnswer::Replace;
}

std::string DocumentSession::chooseCodePage(codepage::Id id) {
  setCodePage(id);
  if (m_currentFile.isEmpty()) return {};
  return m_chosenPages.remember(filenames::absoluteName(m_currentFile), id);
}

void DocumentSession::setCodePage(codepage::Id id) {
  if (id == m_codePage) return;
  m_codePage = id;
  emit codePageChanged(id);
}

// The page chosen for the table comes first; a guess reads a sample of the lines, spread over
// the whole table, so that it never reads a large table twice. Nothing is guessed from a table
// of ASCII alone, and nothing of the table before is kept where the letters do not tell.
DocumentSession::CodePageFound DocumentSession::findCodePage(const QString &fileName) const {
  CodePageFound found;
  if (const auto chosen = m_chosenPages.pageOf(filenames::absoluteName(fileName))) {
    found.how = CodePageFound::How::Remembered;
    found.page = *chosen;
    return found;
  }
  const codepage::Guess guessed =
      codepage::guess(codepage::sampleLines(static_cast<std::size_t>(m_lines.count()), [this](std::size_t i) {
        return m_lines.line(static_cast<int>(i));
      }));
  found.page = guessed.page;
  found.alsoFits = guessed.alsoFits;
  switch (guessed.certainty) {
  case codepage::Guess::Certainty::Sure:
    found.how = CodePageFound::How::Guessed;
    break;
  case codepage::Guess::Certainty::NotSure:
    found.how = CodePageFound::How::NotSure;
    break;
  case codepage::Guess::Certainty::NoLetters:
    found.how = CodePageFound::How::NoLetters;
    found.page = m_codePage;
    break;
  }
  return found;
}

void DocumentSession::startUnnamed() { becomeCurrent(QString(), FileStamp{}, LinesState::Saved); }

FileWatch::News DocumentSession::takeNews() { return m_watch->takeNews(); }
