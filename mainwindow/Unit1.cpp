// TForm1: start-up and the file commands (New, Open, Save, Save As, Exit, a dropped file,
// Contents, About). Loading and saving themselves are in Unit1Document.cpp.

#include "Unit1.h"

#include "DocumentSession.h"
#include "ErrorReport.h"
#include "LocalFiles.h"
#include "TSynEdit.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TForm1 *Form1 = nullptr;

namespace {

// Tables by their extension first; any file too, since a table named without the extension is
// still a table (the desktop tells its type by its first bytes).
const QStringList kFilters = {QStringLiteral("Text tables (*.jmq)"), QStringLiteral("All files (*)")};

// The folder the file dialogs start in: the current table's, else the working folder.
QString startFolder(const QString &currentFile) {
  if (currentFile.isEmpty()) return QDir::currentPath();
  return QFileInfo(currentFile).absolutePath();
}

// Both dialogs take any typed name: in the Open dialog a name that names no file then opens
// nothing; the Save dialog asks before it replaces an existing file. A suggested name opens the
// dialog in its folder with the name filled in.
QString runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &folder,
                      const QString &suggested = {}) {
  QFileDialog dialog(parent);
  dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1")
                                                       : QStringLiteral("SaveDialog1"));
  dialog.setNameFilters(kFilters);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(folder);
  if (!suggested.isEmpty()) {
    const QFileInfo file(suggested);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// A question with buttons of its own, in their order: the index of the one chosen. Enter
// chooses `byDefault`; Escape and the close box choose `onEscape`.
int askWithButtons(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                   const QStringList &buttons, int byDefault, int onEscape) {
  QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::NoButton, parent);
  std::vector<QPushButton *> added;
  for (const QString &caption : buttons) added.push_back(box.addButton(caption, QMessageBox::ActionRole));
  box.setDefaultButton(added.at(static_cast<std::size_t>(byDefault)));
  box.setEscapeButton(added.at(static_cast<std::size_t>(onEscape)));
  box.exec();
  const auto chosen = std::find(added.begin(), added.end(), box.clickedButton());
  return chosen == added.end() ? onEscape : static_cast<int>(chosen - added.begin());
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
  if (!Form1) Form1 = this;
  usePlatformPrompts();
  createComponents();
  createSession();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

EditorModel &TForm1::model() const { return editor->model(); }

void TForm1::usePlatformPrompts() {
  const QString title = QApplication::applicationName();
  prompts.chooseOpenFile = [this] {
    return runFileDialog(this, QFileDialog::AcceptOpen, startFolder(currentfile()));
  };
  prompts.chooseSaveFile = [this](const QString &suggested) {
    return runFileDialog(this, QFileDialog::AcceptSave, startFolder(currentfile()), suggested);
  };
  prompts.askSaveChanges = [this, title](const QString &document) {
    const auto answer = QMessageBox::warning(
        this, title, saveChangesQuestion(document),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveChoice::Save;
    if (answer == QMessageBox::Discard) return SaveChoice::Discard;
    return SaveChoice::Cancel;
  };
  prompts.confirmReplace = [this, title](const QString &existingFile) {
    const auto answer = QMessageBox::question(
        this, title,
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(existingFile),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? OverwriteAnswer::Replace : OverwriteAnswer::Keep;
  };
  // Keeping the other program's version is the default and the answer of Escape.
  prompts.confirmOverwriteChanged = [this](const QString &changedFile) {
    const QString text = QStringLiteral("%1 has been changed by another program since it was "
                                        "opened or saved here.\nReplace it with this window's text?");
    const QStringList buttons{QStringLiteral("Replace"), QStringLiteral("Keep the other version")};
    return askWithButtons(this, QMessageBox::Warning, text.arg(changedFile), buttons, 1, 1) == 0
               ? OverwriteAnswer::Replace
               : OverwriteAnswer::Keep;
  };
  // Restoring is the default; Escape leaves the copy for a later start.
  prompts.askRestore = [this](const prompts::LeftEdits &edits) {
    const QStringList buttons{QStringLiteral("Restore"), QStringLiteral("Discard"), QStringLiteral("Not now")};
    static constexpr RestoreAnswer kAnswers[] = {RestoreAnswer::Restore, RestoreAnswer::Discard, RestoreAnswer::Later};
    // Edits older than the table's last version are not restored by Enter.
    const int byDefault = edits.olderThanTable ? 2 : 0;
    return kAnswers[askWithButtons(this, QMessageBox::Question, restoreQuestion(edits), buttons, byDefault, 2)];
  };
  // Reloading gives the unsaved edits up: keeping them is the default and the answer of Escape.
  prompts.confirmReload = [this](const QString &changedFile) {
    const QString text = QStringLiteral("Reload %1 as the other program left it?\nYour unsaved edits will be lost.");
    const QStringList buttons{QStringLiteral("Reload"), QStringLiteral("Keep my edits")};
    return askWithButtons(this, QMessageBox::Warning, text.arg(changedFile), buttons, 1, 1) == 0
               ? ReloadAnswer::Reload
               : ReloadAnswer::Keep;
  };
  // The About box has no parent, so that it opens centred on the screen.
  prompts.showAbout = [title](const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  };
  prompts.showWarning = [this, title](const QString &text) {
    QMessageBox::warning(this, title, text);
  };
}

void TForm1::FormCreate(const QStringList &arguments) {
  const bool named = arguments.size() >= 2 && isExistingFile(arguments.at(1));
  if (named && openReported(arguments.at(1))) {
    m_session->offerLeftEdits(DocumentSession::Offer::OfTable, arguments.at(1), DocumentSession::TableOpened::Yes);
    return;
  }
  // Nothing opened (no file named, or it could not be read): the copies of a table that cannot
  // be opened are among those offered now.
  m_session->offerLeftEdits(DocumentSession::Offer::AtStartWithoutTable);
}

bool TForm1::mayReplaceDocument() {
  if (!model().buffer().modified()) return true;
  switch (prompts.askSaveChanges(currentfile())) {
  case SaveChoice::Discard:
    m_session->editsGivenUp();
    return true;
  case SaveChoice::Cancel:
    return false;
  case SaveChoice::Save:
    break;
  }
  return save() == SaveResult::Written;
}

void TForm1::FileNewItemClick() {
  if (m_loading || !mayReplaceDocument()) return;
  model().buffer().clear();
  m_session->startUnnamed();
}

void TForm1::openbuttonClick() {
  if (m_loading) return;
  const QString name = prompts.chooseOpenFile();
  if (name.isEmpty() || !isExistingFile(name)) return;
  if (!mayReplaceDocument()) return;
  openTable(name);
}

void TForm1::FileSaveItemClick() { save(); }

TForm1::SaveResult TForm1::save() {
  if (m_loading) return SaveResult::Cancelled;
  if (isExistingFile(currentfile())) {
    const SaveResult result = savefile(currentfile());
    // The save may have changed currentfile; while it names a file, that was the Save.
    if (isExistingFile(currentfile())) return result;
  }
  // A name that names no file turns Save into Save As, which starts where that file was.
  return saveAs(currentfile());
}

void TForm1::FileSaveAsItemClick() {
  if (m_loading) return;
  saveAs(QString());
}

TForm1::SaveResult TForm1::saveAs(const QString &suggested) {
  const QString name = prompts.chooseSaveFile(suggested);
  if (name.isEmpty()) return SaveResult::Cancelled;
  return savefile(name);
}

void TForm1::FileExitItemClick() { close(); }

void TForm1::closeEvent(QCloseEvent *event) {
  if (m_loading) {
    // The load runs on inside this window's event processing: close once it has ended.
    m_closeAfterLoad = true;
    event->ignore();
    return;
  }
  bool mayClose = m_closeAsksNothing;
  if (!mayClose) guarded(this, [&] { mayClose = mayReplaceDocument(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  // A clean exit: the edits were saved or given up, or there were none.
  if (!m_closeAsksNothing) m_session->editsGivenUp();
  FindDialog1->close();
  ReplaceDialog1->close();
  if (m_helpWindow) m_helpWindow->close();
  event->accept();
}

void TForm1::RQV_dragdrop1filesdropped(int /*numitems*/, const QStringList &list) {
  if (m_loading || list.isEmpty()) return;
  const QString &name = list.constFirst();
  if (!isExistingFile(name)) return;
  if (!mayReplaceDocument()) return;
  openTable(name);
}

void TForm1::HelpContentsItemClick() {
  if (!m_helpWindow) {
    auto *window = new QDialog(this);
    window->setObjectName(QStringLiteral("helpWindow"));
    window->setWindowTitle(QStringLiteral("jmq editor help"));
    auto *layout = new QVBoxLayout(window);
    // A read-only text with a caret: the arrow keys move it line by line, and a screen reader
    // reads each line it reaches (a text browser would be a label to it, read only as a whole).
    auto *text = new QTextEdit(window);
    text->setObjectName(QStringLiteral("helpText"));
    text->setAccessibleName(QStringLiteral("jmq editor help"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text->setHtml(helpText());
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    layout->addWidget(buttons);
    window->resize(460, 420);
    m_helpWindow = window;
  }
  m_helpWindow->show();
  m_helpWindow->raise();
  m_helpWindow->activateWindow();
  m_helpWindow->findChild<QTextEdit *>(QStringLiteral("helpText"))->setFocus();
}

void TForm1::HelpAboutItemClick() { prompts.showAbout(aboutText()); }
