#pragma once
// TForm1, the program's one window: the editor holding the document as entry lines, the
// toolbar, the menus, the Find and Replace dialogs, the check results panel and the progress
// strip. The window coordinates; loading, checking and saving are the document core's work.
//
// Its public side is what the program body and the tests need: the prompts through which it
// asks the user (the one place where dialogs can be answered by others), start-up, the
// process's and the session's end, and the document routines. Components and handlers are
// private; every component carries its name as its object name.

#include "CodePageText.h"
#include "DocumentSession.h"
#include "FindDialogs.h"
#include "Prompts.h"
#include "codepage.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class EditorModel;
class NoticeBar;
class QAction;
class QListWidget;
class QMenu;
class QMenuBar;
class QToolBar;
class StatusLine;
struct EntryChange;
class TKestobtn;
class TRQV_dragdrop;
class TRQV_progressbar;
class TSynEdit;

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  // Answers of the user to the questions the window asks (Prompts.h). The window starts with
  // the real dialogs; tests put their own answers in place.
  using SaveChoice = prompts::SaveChoice;
  using OverwriteAnswer = prompts::OverwriteAnswer;
  using ReloadAnswer = prompts::ReloadAnswer;
  using RestoreAnswer = prompts::RestoreAnswer;
  Prompts prompts;

  // Start-up: opens the file named by the first parameter after the program's name when it
  // names an existing file; further parameters are ignored. Then offers the unsaved edits that
  // earlier runs left for that file, or, when none was opened, those of unnamed documents and of
  // tables that can no longer be opened.
  void FormCreate(const QStringList &arguments);

  // Unit1Recovery.cpp. The process is told to end (SIGTERM and the like, or the display went
  // away): the recovery copy is written at once; the reason when that failed, else an empty text.
  std::string keepEditsForExit();
  // The desktop session ends. With MayAsk the usual question is asked; with NoQuestions the
  // edits go into the recovery copy. False when the user cancelled the session's end.
  enum class SessionEnd { MayAsk, NoQuestions };
  bool commitData(SessionEnd end);
  // The open table's life: its file, the watch on it, its recovery copy.
  DocumentSession &session() const { return *m_session; }

  // The document routines, which the commands, the command line and drops end in.
  // openfile loads a table in place of the editor's lines; a name that names no file does
  // nothing, and a file that cannot be read throws with the reason.
  void openfile(const QString &fileName);
  // What became of a save: the lines failed the check (the messages are in the panel), the
  // user cancelled a dialog or declined a question, or the file was written.
  enum class SaveResult { CheckFailed, Cancelled, Written };
  // Checks the lines and writes them under `fileName` with ".jmq" forced; throws when the file
  // cannot be written, leaving the old one whole.
  [[nodiscard]] SaveResult savefile(const QString &fileName);
  // Fills the check results panel; true when every line passes.
  bool checklines();
  // Shows the check's messages in the results list (and the list when there are any); true
  // when there are none.
  bool showCheckResults(const std::vector<std::string> &messages);
  const QString &currentfile() const;
  // A load is under way: file commands and drops are refused until it ends.
  bool loading() const { return m_loading; }

protected:
  void closeEvent(QCloseEvent *event) override;
  // The window offers no menu of its own: none that hides the toolbar (right-click on the
  // toolbar or the menu bar shows nothing).
  QMenu *createPopupMenu() override { return nullptr; }
  void changeEvent(QEvent *event) override;
  // Sees the check results list take the keys (errlistEntered).
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Components, as the form describes them, each with its name as its object name.
  QToolBar *Toolbar971 = nullptr;
  QAction *openbutton = nullptr;
  QAction *savebutton = nullptr;
  QAction *undobutton = nullptr;
  QAction *redobutton = nullptr;
  QAction *cut = nullptr;
  QAction *copy_ = nullptr;
  QAction *paste = nullptr;
  QAction *findbutton = nullptr;
  QAction *replacebutton = nullptr;
  QAction *syncheck = nullptr;
  TSynEdit *editor = nullptr;
  QWidget *erroroutput = nullptr;
  QListWidget *errlist = nullptr;
  // Notices about the open file, above the editor.
  NoticeBar *notices = nullptr;
  TKestobtn *Kestobtn1 = nullptr;
  QWidget *display = nullptr;
  TRQV_progressbar *progressbar = nullptr;
  // Beside the progress bar: how the last check, save, reload, restore or guess ended.
  StatusLine *status = nullptr;
  TFindDialog *FindDialog1 = nullptr;
  TReplaceDialog *ReplaceDialog1 = nullptr;
  TRQV_dragdrop *RQV_dragdrop1 = nullptr;

  QMenu *FileMenu = nullptr;
  QAction *FileNewItem = nullptr;
  QAction *FileOpenItem = nullptr;
  QAction *FileSaveItem = nullptr;
  QAction *FileSaveAsItem = nullptr;
  QAction *FileExitItem = nullptr;
  QMenu *EditMenu = nullptr;
  QAction *Find1 = nullptr;
  QAction *Findnext1 = nullptr;
  QAction *Replace1 = nullptr;
  QAction *EditUndoItem = nullptr;
  QAction *redo1 = nullptr;
  QAction *EditCutItem = nullptr;
  QAction *EditCopyItem = nullptr;
  QAction *EditPasteItem = nullptr;
  QAction *selectall1 = nullptr;
  QAction *Syntaxcheck1 = nullptr;
  QMenu *CodePageMenu = nullptr;
  QMenu *HelpMenu = nullptr;
  QAction *HelpContentsItem = nullptr;
  QAction *HelpAboutItem = nullptr;

  // Handlers, named after the component they were first made for.
  void FileNewItemClick();
  void openbuttonClick();
  void FileSaveItemClick();
  void FileSaveAsItemClick();
  void FileExitItemClick();
  void RQV_dragdrop1filesdropped(int numitems, const QStringList &list);
  void HelpContentsItemClick();
  void HelpAboutItemClick();
  void undobuttonClick();
  void redobuttonClick();
  void cutClick();
  void copy_Click();
  void pasteClick();
  void selectall1Click();
  void findbuttonClick();
  void replacebuttonClick();
  void Findnext1Click();
  void FindDialog1Find(TFindDialog *Sender);
  void ReplaceDialog1Replace(TReplaceDialog *Sender);
  void sayNotFound(const QString &searchText);
  void syncheckClick();
  void Kestobtn1Click();
  // A message chosen (a click, a double click, Enter): the caret goes to its line and the
  // keys go to the editor.
  void errlistClick();
  // A message reached by the arrow keys, Home, End or the page keys: the caret follows to its
  // line while the keys stay in the list, so that the next message is one key away.
  void errlistBrowse();
  // The keys came to the list from elsewhere (Tab, Shift+Tab): its current message, or the
  // first, is selected and its line shown, so that a screen reader reads it at once and the
  // first Down goes on to the next one.
  void errlistEntered();
  void tellCurrentMessage();
  // Moves the caret to the line the chosen message names; false when no message is selected.
  bool goToMessageLine();
  void editorCharactersSubstituted(TextEntry entry, const codepage::Substitutions &said);
  void CodePageItemClick(codepage::Id id);

  EditorModel &model() const;

  // Unit1Components.cpp: the form description.
  void createComponents();
  void createToolbar();
  void createMenus();
  void createCodePageMenu(QMenuBar *bar);
  void createPanels();
  void createDialogs();
  void connectHandlers();
  void usePlatformPrompts();

  // Unit1Document.cpp.
  class LoadState;
  // Opens the table as a command of the user does: a failure is reported; true when it opened.
  bool openReported(const QString &fileName);
  // Opens the table and offers the unsaved edits that earlier runs left for it, also when it
  // could not be opened. True when it opened.
  bool openTable(const QString &fileName);
  void warnAboutChanges(const std::vector<EntryChange> &changes);
  void setFileCommandsEnabled(bool enabled);
  void setProgress(std::size_t done, std::size_t total);

  // Asks to save a modified document before it is replaced; false when the user cancels or
  // the file was not written (a failed check, a cancelled dialog or question).
  bool mayReplaceDocument();
  // Save: the current file when it exists, else the Save dialog.
  SaveResult save();
  // The Save dialog, starting at `suggested` when it names a file; savefile with its answer.
  SaveResult saveAs(const QString &suggested);

  // Unit1Recovery.cpp.
  void createSession();
  // The title names the current file and whether it holds unsaved edits.
  void showTitle();

  // Tells how a command ended on the status line, which screen readers hear.
  void announce(const QString &text);

  // Unit1CodePage.cpp: the code page the text is shown in.
  void showCodePage(codepage::Id id);
  void sayCodePageFound(const DocumentSession::CodePageFound &found);
  // Shows the text in the code page the user chose (in the menu or a notice), remembered for
  // the table.
  void chooseCodePage(codepage::Id id);

  // Unit1Watch.cpp: changes made to the current file by other programs, shown as a notice.
  void checkDiskFile();
  void reloadChangedFile();

  DocumentSession *m_session = nullptr;
  // How the status line names the open that is under way.
  enum class OpenSaid { Opened, Reloaded };
  OpenSaid m_openSaid = OpenSaid::Opened;
  // The user has already answered for the close that ends the session (or could not be
  // asked): that close asks nothing and leaves the recovery copy as it is. Reset by an edit.
  bool m_closeAsksNothing = false;
  bool m_loading = false;
  bool m_closeAfterLoad = false;
  QWidget *m_helpWindow = nullptr;
};

// The running program's main window.
extern TForm1 *Form1;
