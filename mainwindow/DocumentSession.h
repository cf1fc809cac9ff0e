#pragma once
// The life of the open table, apart from the window that shows it: which file the document is
// (or none), the version of it the document was loaded from or saved as, the watch on that
// file, the recovery copy of unsaved edits, loading, saving, and the copies of unsaved edits
// that earlier runs left behind.
//
// One step makes a file the current one (becomeCurrent): a load, a save, New and a restored
// copy all end in it, so that the name, the watched version, the save point of the lines and
// the recovery copy always change together.
//
// The session reads and replaces the editor's lines (a LineBuffer), never its caret or view,
// and asks the user only through the window's prompts. What another program did to the file is
// reported as news (takeNews), which the window shows inside itself without taking the keys.

#include "CodePageMemory.h"
#include "FileWatch.h"
#include "Prompts.h"
#include "codepage.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LineBuffer;
class RecoveryKeeper;
class RecoverySlot;
class TableBuilder;
class TableReader;
struct EntryChange;

class DocumentSession : public QObject {
  Q_OBJECT
public:
  DocumentSession(LineBuffer &lines, Prompts &prompts, QObject *parent = nullptr);
  ~DocumentSession() override;

  // The table the document is, as the user named it; empty for an unnamed document.
  const QString &currentFile() const { return m_currentFile; }
  // The code page the lines' bytes are shown in. Each table opens in the code page chosen for it
  // before, else (when it holds bytes beyond ASCII) in the one its letters are surely in, else
  // in windows-1252; a table of ASCII alone, which tells nothing, in the one in use.
  codepage::Id codePage() const { return m_codePage; }
  // How the code page of the table just opened was found.
  struct CodePageFound {
    enum class How { Remembered, Guessed, NotSure, NoLetters };
    How how = How::NoLetters;
    codepage::Id page = codepage::kDefault;
    std::vector<codepage::Id> alsoFits; // NotSure: the other code pages its letters fit, likeliest first
  };
  // The user chose a code page: the same bytes are shown in it, and nothing else changes. It
  // is remembered for the current table, if it has a name; the reason when that failed.
  std::string chooseCodePage(codepage::Id id);
  RecoveryKeeper &recovery() const { return *m_recovery; }

  // ---- Loading and saving ------------------------------------------------------------------
  // Called after each batch of lines during a load, with the entries read so far.
  using LoadProgress = std::function<void(std::size_t done, std::size_t total)>;
  // Reads the table `fileName` into the lines and makes it the current file, shown in its code
  // page (codePageFound tells how it was found); returns the entries whose text a save would
  // change. Throws FileError or TableError with the reason; the lines and the current file then
  // stay as they were.
  std::vector<EntryChange> open(const QString &fileName, const LoadProgress &progress);
  // Writes the built table under `target` and makes it the current file, unless the user keeps
  // another program's version of it: asked before the write when `target` is the current file
  // and another version stands in its place, and when one lands while the table is written
  // (then the written table waits, whole, for the answer). Throws FileError with the reason;
  // the old file then stays whole and the document modified.
  enum class SaveOutcome { Written, OtherVersionKept };
  SaveOutcome save(const QString &target, const TableBuilder &table);
  // The lines are an unnamed document now (New).
  void startUnnamed();
  // The user gave the unsaved edits up: their recovery copy goes.
  void editsGivenUp();
  // The lines were edited.
  void edited();

  // ---- Other programs ----------------------------------------------------------------------
  // A difference between the file on disk and the version the document holds that has not
  // been reported yet. Once taken, the same state of the file is not reported again.
  FileWatch::News takeNews();

  // ---- The recovery copy -------------------------------------------------------------------
  // The process is told to end: the copy is brought in line with the document at once. The
  // reason when that failed, else an empty text.
  std::string keepEditsForExit();

  // Offers, one after the other, the unsaved edits that processes which did not end cleanly
  // left in recovery copies, newest first, until one is restored. A damaged copy is reported
  // once (it is moved aside) and never keeps the others from being offered.
  //  - OfTable: the copies of `table`, which the window has just opened, or failed to open.
  //  - AtStartWithoutTable: the copies of unnamed documents and of tables that can no longer
  //    be opened (removed, renamed, damaged, a folder now).
  enum class Offer { OfTable, AtStartWithoutTable };
  enum class TableOpened { Yes, No };
  void offerLeftEdits(Offer offer, const QString &table = {}, TableOpened opened = TableOpened::No);

signals:
  // Something happened to the current file or its folder; it may or may not have changed.
  void fileActivity();
  // Another file (or none) is current now, or the current file was written: news about the
  // version the window held before is out of date.
  void currentChanged();
  // The lines now hold edits restored from a recovery copy written at `written`.
  void editsRestored(const QDateTime &written);
  // The lines are shown in another code page: chosen, guessed or restored with a copy.
  void codePageChanged(codepage::Id id);
  // A table was opened, in the code page `found` names.
  void codePageFound(const DocumentSession::CodePageFound &found);

private:
  enum class LinesState { Saved, Unsaved };
  // This is now the document: `fileName` (empty: unnamed) in version `version`.
  void becomeCurrent(const QString &fileName, const FileStamp &version, LinesState state);
  // Asks whether a save may replace the version of `target` that another program put there.
  bool mayReplaceOtherVersion(const QString &target);
  void readLines(TableReader &reader, const LoadProgress &progress);
  void setCodePage(codepage::Id id);
  // The code page of the table `fileName` just read into the lines.
  CodePageFound findCodePage(const QString &fileName) const;
  void createRecovery();
  // Asks about one left copy and restores it as `document` when the user wants it; true then.
  bool offerCopy(RecoverySlot slot, const QString &document, bool tableLost);
  // Reports a copy that cannot be read and moves it out of the way of later offers.
  void setAsideDamagedCopy(RecoverySlot slot, const std::string &damage);

  LineBuffer &m_lines;
  Prompts &m_prompts;
  QString m_currentFile;
  codepage::Id m_codePage = codepage::kDefault;
  CodePageMemory m_chosenPages{CodePageMemory::stateFile()};
  FileWatch *m_watch;
  RecoveryKeeper *m_recovery = nullptr;
};
