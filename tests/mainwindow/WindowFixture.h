#pragma once
// A TForm1 whose dialogs answer from the test: every question the window asks is recorded
// and answered with what the test set beforehand. Message boxes of the error report are
// answered too, and their texts recorded.

#include "NoticeBar.h"
#include "TSynEdit.h"
#include "Unit1.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMimeData;
class QTimer;
class TSynEdit;

class WindowFixture : public ::testing::Test {
protected:
  // Processes events until `done` holds; false when it still does not after ten seconds, far
  // beyond any delay of the window. (Qt's QTRY macros report to Qt Test, not to GoogleTest.)
  template <class F> static bool waitUntil(F done) { return QTest::qWaitFor(done, 10000); }

  void SetUp() override;
  void TearDown() override;

  // A window whose questions are answered and recorded as for `form`. The fixture makes one,
  // `form`; a test may make more (a second window, a later start).
  std::unique_ptr<TForm1> makeWindow();

  // A table file in the test's folder holding `lines`; returns its full name.
  QString writeTable(const QString &name, const std::vector<std::string> &lines);
  QString writeBytes(const QString &name, const std::string &bytes);
  std::string readBytes(const QString &path) const;
  QString path(const QString &name) const { return dir.filePath(name); }
  // The folder of recovery copies ($XDG_STATE_HOME) of the windows the test makes.
  QString stateDir() const { return dir.filePath("state"); }

  // The component of `window` named `name`, as the form names it. One that is missing (or is
  // of another class) ends the test with an exception that names it; so call this from the
  // test's body, not from inside a Qt event.
  template <class T> static T *componentOf(const QObject &window, const char *name) {
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
      throw std::runtime_error(std::string("the window has no ") + T::staticMetaObject.className() +
                               " named " + name);
    return found;
  }
  template <class T> T *component(const char *name) const { return componentOf<T>(*form, name); }
  QAction *action(const char *name) const;
  // The text of the notice of `topic` above the editor; empty when none stands.
  QString notice(NoticeBar::Topic topic) const;
  // How many notices stand above the editor.
  int noticesShown() const;
  // Clicks the button `caption` of a notice that stands.
  void chooseInNotice(const QString &caption);
  TSynEdit *editor() const;
  QListWidget *errlist() const;
  // Drops `data` from the desktop on the editor, as the shell does; a drag of files passes
  // the editor, which takes only text, and reaches the window.
  void dropOnEditor(const QMimeData &data);
  void dropFiles(const QStringList &names);

  static EditorModel &modelOf(const TForm1 &window);
  EditorModel &model() const { return modelOf(*form); }
  std::vector<std::string> lines() const;
  // Types text at the caret so that the document counts as modified.
  void edit(const std::string &text = "x");
  QStringList messages() const;

  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;

  // Answers the window will get, and what it asked.
  QString openAnswer;
  QString saveAnswer;
  TForm1::SaveChoice saveChangesAnswer = TForm1::SaveChoice::Cancel;
  TForm1::OverwriteAnswer overwriteAnswer = TForm1::OverwriteAnswer::Keep;
  TForm1::OverwriteAnswer overwriteChangedAnswer = TForm1::OverwriteAnswer::Keep;
  TForm1::ReloadAnswer reloadAnswer = TForm1::ReloadAnswer::Keep;
  TForm1::RestoreAnswer restoreAnswer = TForm1::RestoreAnswer::Restore;
  int openAsked = 0;
  int saveAsked = 0;
  QStringList saveSuggested; // the name each Save dialog started with
  int saveChangesAsked = 0;
  QStringList saveChangesDocuments; // the document each question about unsaved edits named
  QStringList overwriteAsked;
  QStringList overwriteChangedAsked;
  QStringList reloadAsked;
  QStringList restoreAsked;
  std::vector<prompts::LeftEdits> restoreOffers;
  QStringList aboutShown;
  QStringList warningsShown;
  // Texts of the error reports shown (message boxes answered with OK).
  QStringList errorBoxes;

private:
  QTimer *m_boxWatcher = nullptr;
};
