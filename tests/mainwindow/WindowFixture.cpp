/*
 * Builds real main windows whose questions are answered from the fixture's fields, and gives tests
 * the means to drive them and read them back. SetUp makes one window and starts a timer that
 * answers message boxes; TearDown undoes both. Every window from makeWindow shares the same
 * answers and records, so a test with two windows sees their questions in one list. The remaining
 * helpers write and read files in the temporary folder, find components by name, and send edits,
 * clicks and drops.
 */
#include "WindowFixture.h"

#include "LinesOf.h"
#include "TSynEdit.h"
#include "model/CommandExecutor.h"
#include "TableWriter.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

void WindowFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  // Each test's recovery copies in its own folder.
  qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir()));
  // The window is made only after the state folder is set, so nothing it does from its constructor
  // on can find another folder in the environment.
  form = makeWindow();

  // The error report is a real modal box: record it and press OK.
  m_boxWatcher = new QTimer;
  m_boxWatcher->setInterval(5);
  // A modal box blocks its caller in a nested event loop, but timers still fire there, so this is
  // what lets the blocked call return. Modal widgets that are not message boxes are left open.
  QObject::connect(m_boxWatcher, &QTimer::timeout, [this] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    errorBoxes << box->text();
    box->accept();
  });
  m_boxWatcher->start();
}

// The hooks capture the fixture and read its answer fields when asked, so a test may set an answer
// after making the window, but no window may outlive the fixture. FormCreate is not called here; a
// test that wants a start with arguments calls it on the result, with the hooks already in place.
std::unique_ptr<TForm1> WindowFixture::makeWindow() {
  auto window = std::make_unique<TForm1>();
  window->prompts.chooseOpenFile = [this] {
    ++openAsked;
    return openAnswer;
  };
  window->prompts.chooseSaveFile = [this](const QString &suggested) {
    ++saveAsked;
    saveSuggested << suggested;
    return saveAnswer;
  };
  window->prompts.askSaveChanges = [this](const QString &document) {
    ++saveChangesAsked;
    saveChangesDocuments << document;
    return saveChangesAnswer;
  };
  window->prompts.confirmReplace = [this](const QString &file) {
    overwriteAsked << file;
    return overwriteAnswer;
  };
  window->prompts.confirmOverwriteChanged = [this](const QString &file) {
    overwriteChangedAsked << file;
    return overwriteChangedAnswer;
  };
  window->prompts.confirmReload = [this](const QString &file) {
    reloadAsked << file;
    return reloadAnswer;
  };
  window->prompts.askRestore = [this](const prompts::LeftEdits &edits) {
    restoreAsked << (edits.table.isEmpty() ? QStringLiteral("an unnamed document") : edits.table);
    restoreOffers.push_back(edits);
    return restoreAnswer;
  };
  window->prompts.showAbout = [this](const QString &text) { aboutShown << text; };
  window->prompts.showWarning = [this](const QString &text) { warningsShown << text; };
  return window;
}

void WindowFixture::TearDown() {
  // The window goes first, while the timer still runs, so a message box raised during its
  // destruction would still be answered.
  form.reset();
  delete m_boxWatcher;
}

QString WindowFixture::writeTable(const QString &name, const std::vector<std::string> &lines) {
  return writeBytes(name, buildTable(lines));
}

QString WindowFixture::writeBytes(const QString &name, const std::string &bytes) {
  // Opening for writing empties an existing file, so a second call with the same name replaces the
  // table, as another program would. The file is closed when the function returns.
  QFile file(path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path(name);
}

std::string WindowFixture::readBytes(const QString &file) const {
  QFile f(file);
  // The marker keeps a file that cannot be opened apart from an empty one in comparisons.
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

QAction *WindowFixture::action(const char *name) const { return component<QAction>(name); }

QString WindowFixture::notice(NoticeBar::Topic topic) const { return component<NoticeBar>("notices")->text(topic); }

int WindowFixture::noticesShown() const {
  int shown = 0;
  for (const QWidget *notice : component<NoticeBar>("notices")->findChildren<QWidget *>("notice"))
    shown += notice->isVisibleTo(form.get()) ? 1 : 0;
  return shown;
}

// The caption is compared with its ampersand, as in "&Reload". Hidden buttons are passed over, and
// the loop ends at the first click, since the click may change the notices being walked.
void WindowFixture::chooseInNotice(const QString &caption) {
  for (QPushButton *button : component<NoticeBar>("notices")->findChildren<QPushButton *>()) {
    if (button->text() != caption || !button->isVisibleTo(form.get())) continue;
    button->click();
    return;
  }
  throw std::runtime_error("no notice offers " + caption.toStdString());
}
TSynEdit *WindowFixture::editor() const { return component<TSynEdit>("editor"); }
QListWidget *WindowFixture::errlist() const { return component<QListWidget>("errlist"); }

EditorModel &WindowFixture::modelOf(const TForm1 &window) {
  return componentOf<TSynEdit>(window, "editor")->model();
}

void WindowFixture::dropFiles(const QStringList &names) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &name : names) urls << QUrl::fromLocalFile(name);
  data.setUrls(urls);
  dropOnEditor(data);
}

void WindowFixture::dropOnEditor(const QMimeData &data) {
  QWidget *target = editor()->viewport();
  const QPoint at = target->rect().center();
  // A drop needs a drag that was accepted first. If none takes it, the assertion fails the test
  // and returns from this helper before the drop is sent.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted()) << "the window took no drop";
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

std::vector<std::string> WindowFixture::lines() const { return linesOf(model().buffer()); }

void WindowFixture::edit(const std::string &text) { CommandExecutor(model()).typeText(text); }

QStringList WindowFixture::messages() const {
  QStringList out;
  const QListWidget *list = errlist();
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}
