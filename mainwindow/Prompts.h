#pragma once
// The questions the window asks the user, and the warnings it shows in a box: one seam, so that
// tests can answer them. The window starts with the real dialogs (Unit1.cpp); the document
// session asks through the same prompts.
//
// Only the user's own commands ask (Open, Save, a reload the user chose, a start that finds
// left edits); what another program did to the file is shown inside the window (NoticeBar).

#include <QDateTime>
#include <QString>

#include <functional>

namespace prompts {

enum class SaveChoice { Save, Discard, Cancel };
enum class OverwriteAnswer { Replace, Keep };
enum class ReloadAnswer { Reload, Keep };
// Later leaves a recovered copy where it is, for a later start or open.
enum class RestoreAnswer { Restore, Discard, Later };

// Unsaved edits that an earlier run left in a recovery copy, as the question about them shows
// them.
struct LeftEdits {
  // The table file the edits belong to (absolute), or empty for an unnamed document.
  QString table;
  // The table cannot be opened any more (gone, a folder now, damaged): a restore gives an
  // unnamed document.
  bool tableLost = false;
  // When the copy was last written.
  QDateTime written;
  // The table was written after the copy (saved here or by another program): the copy holds
  // older text than the file, and restoring is not the default.
  bool olderThanTable = false;
  QDateTime tableWritten;
};

} // namespace prompts

struct Prompts {
  std::function<QString()> chooseOpenFile; // empty when cancelled
  // Empty when cancelled; `suggested` (may be empty) is the name the dialog starts with.
  std::function<QString(const QString &suggested)> chooseSaveFile;
  // The document (a table's name; empty for an unnamed document) holds unsaved edits that the
  // command would give up.
  std::function<prompts::SaveChoice(const QString &document)> askSaveChanges;
  std::function<prompts::OverwriteAnswer(const QString &existingFile)> confirmReplace;
  // Another program changed the file since this window loaded or saved it.
  std::function<prompts::OverwriteAnswer(const QString &changedFile)> confirmOverwriteChanged;
  // The user chose to reload a file that another program changed, while the document holds
  // unsaved edits: the reload would give them up.
  std::function<prompts::ReloadAnswer(const QString &changedFile)> confirmReload;
  std::function<prompts::RestoreAnswer(const prompts::LeftEdits &edits)> askRestore;
  std::function<void(const QString &text)> showAbout;
  std::function<void(const QString &text)> showWarning;
};
