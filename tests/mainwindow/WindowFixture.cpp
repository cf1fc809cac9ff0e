#include "WindowFixture.h"

#include "TSynEdit.h"
#include "TableWriter.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

void WindowFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  // Each test's recovery copies in its own folder.
  qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir()));
  form = std::make_unique<TForm1>();
  form->prompts.chooseOpenFile = [this] {
    ++openAsked;
    return openAnswer;
  };
  form->prompts.chooseSaveFile = [this](const QString &suggested) {
    ++saveAsked;
    saveSuggested << suggested;
    return saveAnswer;
  };
  form->prompts.askSaveChanges = [this] {
    ++saveChangesAsked;
    return saveChangesAnswer;
  };
  form->prompts.confirmReplace = [this](const QString &file) {
    overwriteAsked << file;
    return overwriteAnswer;
  };
  form->prompts.confirmOverwriteChanged = [this](const QString &file) {
    overwriteChangedAsked << file;
    return overwriteChangedAnswer;
  };
  form->prompts.askReload = [this](const QString &file) {
    reloadAsked << file;
    return reloadAnswer;
  };
  form->prompts.askRestore = [this](const QString &document, const QDateTime &) {
    restoreAsked << document;
    return restoreAnswer;
  };
  form->prompts.showAbout = [this](const QString &text) { aboutShown << text; };
  form->prompts.showWarning = [this](const QString &text) { warningsShown << text; };

  // The error report is a real modal box: record it and press OK.
  m_boxWatcher = new QTimer;
  m_boxWatcher->setInterval(5);
  QObject::connect(m_boxWatcher, &QTimer::timeout, [this] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    errorBoxes << box->text();
    box->accept();
  });
  m_boxWatcher->start();
}

void WindowFixture::TearDown() {
  form.reset();
  delete m_boxWatcher;
}

QString WindowFixture::writeTable(const QString &name, const std::vector<std::string> &lines) {
  return writeBytes(name, buildTable(lines));
}

QString WindowFixture::writeBytes(const QString &name, const std::string &bytes) {
  QFile file(path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path(name);
}

std::string WindowFixture::readBytes(const QString &file) const {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

std::vector<std::string> WindowFixture::lines() const { return model().lines(); }

void WindowFixture::edit(const std::string &text) { model().typeText(text); }

QStringList WindowFixture::messages() const {
  QStringList out;
  for (int i = 0; i < form->errlist->count(); ++i) out << form->errlist->item(i)->text();
  return out;
}
