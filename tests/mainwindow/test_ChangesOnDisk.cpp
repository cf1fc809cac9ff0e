// Another program changes the open table: the window offers a reload or says the edits stay,
// and a save never replaces the other program's version without asking.

#include "WindowFixture.h"

#include "TableWriter.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using ChangesOnDisk = WindowFixture;
using Answer = TForm1::OverwriteAnswer;
using Reload = TForm1::ReloadAnswer;

namespace {

std::string table(const std::vector<std::string> &lines) { return buildTable(lines); }

void writeFile(const QString &path, const std::string &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void setModifiedTime(const QString &path, const timespec &when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec modifiedTime(const QString &path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mtim;
}

// The ways another program puts its version in place of the file.
enum class Rewrite { InPlaceOtherSize, InPlaceSameSizeLaterTime, RenamedOverSameSizeAndTime };

void otherProgramWrites(const QString &path, const std::string &bytes, Rewrite how) {
  const timespec before = modifiedTime(path);
  switch (how) {
  case Rewrite::InPlaceOtherSize:
    writeFile(path, bytes);
    break;
  case Rewrite::InPlaceSameSizeLaterTime:
    writeFile(path, bytes);
    setModifiedTime(path, {before.tv_sec + 5, before.tv_nsec});
    break;
  case Rewrite::RenamedOverSameSizeAndTime:
    // Only the file's identity tells: a new file renamed over the old one.
    writeFile(path + ".new", bytes);
    setModifiedTime(path + ".new", before);
    ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
    break;
  }
}

void activate(QWidget *window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

TEST_F(ChangesOnDisk, SaveAsksBeforeReplacingAnotherProgramsVersionAndKeepsItByDefault) {
  struct Case {
    const char *what;
    Rewrite how;
    std::vector<std::string> theirs;
  } cases[] = {
      {"rewritten in place", Rewrite::InPlaceOtherSize, {"[A] a", "[B] theirs"}},
      {"same size, later time", Rewrite::InPlaceSameSizeLaterTime, {"[A] b"}},
      {"renamed over, same size and time", Rewrite::RenamedOverSameSizeAndTime, {"[A] c"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = writeTable("t.jmq", {"[A] a"});
    form->openfile(file);
    edit("x");
    otherProgramWrites(file, buildTable(c.theirs), c.how);
    overwriteChangedAsked.clear();

    overwriteChangedAnswer = Answer::Keep;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(overwriteChangedAsked, QStringList{file});
    EXPECT_EQ(readBytes(file), buildTable(c.theirs));
    EXPECT_TRUE(model().buffer().modified());
    EXPECT_EQ(saveAsked, 0); // the file is still there: no Save dialog either

    overwriteChangedAnswer = Answer::Replace;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(readBytes(file), table({"x[A] a"}));
    EXPECT_FALSE(model().buffer().modified());

    // What this window wrote is its own version: saving again asks nothing.
    edit("y");
    action("FileSaveItem")->trigger();
    EXPECT_EQ(overwriteChangedAsked.size(), 2);
    EXPECT_EQ(readBytes(file), table({"xy[A] a"}));
  }
}

TEST_F(ChangesOnDisk, ActivationOffersAReloadOrSaysTheEditsStay) {
  struct Case {
    const char *what;
    bool modified;
    Reload answer;
    bool reloaded;
  } cases[] = {
      {"unmodified, reload", false, Reload::Reload, true},
      {"unmodified, keep", false, Reload::Keep, false},
      {"modified: no reload, a warning", true, Reload::Reload, false},
  };
  QWidget other;
  other.show();
  form->show();
  activate(form.get()); // settles the activation that showing may bring later
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = writeTable("t.jmq", {"[A] mine"});
    form->openfile(file);
    if (c.modified) edit("x");
    const auto before = lines();
    reloadAsked.clear();
    warningsShown.clear();
    reloadAnswer = c.answer;

    activate(&other);
    otherProgramWrites(file, table({"[A] theirs"}), Rewrite::InPlaceOtherSize);
    QTest::qWait(50);
    EXPECT_TRUE(reloadAsked.isEmpty() && warningsShown.isEmpty()) << "asked while inactive";

    activate(form.get());
    ASSERT_TRUE(waitUntil([&] { return reloadAsked.size() + warningsShown.size() == 1; }));
    if (c.modified) {
      EXPECT_TRUE(reloadAsked.isEmpty());
      EXPECT_TRUE(warningsShown[0].contains("changed by another program")) << warningsShown[0].toStdString();
    } else {
      EXPECT_EQ(reloadAsked, QStringList{file});
    }
    EXPECT_EQ(lines(), c.reloaded ? std::vector<std::string>{"[A] theirs"} : before);
    EXPECT_EQ(model().buffer().modified(), c.modified);

    // The same version is not reported twice.
    activate(&other);
    activate(form.get());
    QTest::qWait(50);
    EXPECT_EQ(reloadAsked.size() + warningsShown.size(), 1);
  }
}

TEST_F(ChangesOnDisk, AnActiveWindowNoticesAtOnce) {
  const QString file = writeTable("t.jmq", {"[A] mine"});
  form->openfile(file);
  form->show();
  activate(form.get());
  reloadAnswer = Reload::Reload;
  otherProgramWrites(file, table({"[A] theirs"}), Rewrite::RenamedOverSameSizeAndTime);
  ASSERT_TRUE(waitUntil([&] { return reloadAsked.size() == 1; }));
  EXPECT_EQ(lines(), std::vector<std::string>{"[A] theirs"});
}

TEST_F(ChangesOnDisk, AVanishedFileIsReportedAndSaveAsksWhereItWas) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  edit("x");
  QWidget other;
  other.show();
  form->show();
  activate(form.get());
  activate(&other);
  QFile::remove(file);
  activate(form.get());
  ASSERT_TRUE(waitUntil([&] { return warningsShown.size() == 1; }));
  EXPECT_TRUE(warningsShown[0].contains("deleted or renamed")) << warningsShown[0].toStdString();

  // Save falls back to the Save dialog, which starts at the vanished file; nothing asks
  // about another program's version, since there is none.
  saveAnswer = file;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveSuggested, QStringList{file});
  EXPECT_TRUE(overwriteChangedAsked.isEmpty());
  EXPECT_EQ(readBytes(file), table({"x[A] a"}));

  // Save As of its own accord starts without a name, as before.
  action("FileSaveAsItem")->trigger();
  EXPECT_EQ(saveSuggested, (QStringList{file, QString()}));
}

// The window's own questions, as Enter and Escape answer them: a save never replaces another
// program's version by default, a recovered copy is restored by default and kept by Escape.
TEST(WindowQuestions, EnterAndEscapeGiveTheSafeAnswers) {
  TForm1 form;
  const auto pressOnTheBox = [](Qt::Key key) {
    auto *press = new QTimer;
    QObject::connect(press, &QTimer::timeout, [press, key] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      press->stop();
      press->deleteLater();
      QTest::keyClick(box, key);
    });
    press->start(5);
  };
  const QDateTime written = QDateTime::currentDateTime();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    pressOnTheBox(key);
    EXPECT_EQ(form.prompts.confirmOverwriteChanged(QStringLiteral("t.jmq")), Answer::Keep) << key;
  }
  pressOnTheBox(Qt::Key_Return);
  EXPECT_EQ(form.prompts.askRestore(QStringLiteral("t.jmq"), written), TForm1::RestoreAnswer::Restore);
  pressOnTheBox(Qt::Key_Escape);
  EXPECT_EQ(form.prompts.askRestore(QStringLiteral("t.jmq"), written), TForm1::RestoreAnswer::Later);
}
