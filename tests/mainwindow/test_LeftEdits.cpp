// Unsaved edits that a process left in a recovery copy stay reachable: every road that opens a
// table offers its copies, a start without a table offers the copies of tables that can no
// longer be opened, a damaged copy never hides another, and a copy older than its table says so.

#include "RecoveryFixture.h"

#include "RecoveryLines.h"
#include "TableWriter.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace std::chrono_literals;

namespace {

using Lines = std::vector<std::string>;
using Restore = TForm1::RestoreAnswer;

class LeftEdits : public Recovery {
protected:
  // A window had `file` open with the edit `text` and ended without a clean exit; the next
  // window starts with no table. Returns the file's absolute name.
  QString leaveEditsOf(const QString &file, const std::string &text) {
    startAfresh();
    form->openfile(file);
    editAndWaitForTheCopy(*form, text);
    form.reset();
    restoreAsked.clear();
    restoreOffers.clear();
    return QFileInfo(file).absoluteFilePath();
  }
  // Makes the copy look written `seconds` ago.
  void ageTheCopy(int seconds) {
    QFile copy(copyFolder() + '/' + copies().at(0));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
  }
};

} // namespace

TEST_F(LeftEdits, EveryRoadThatOpensATableOffersItsCopies) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  enum class Road { Open, Drop, Reload };
  for (const Road road : {Road::Open, Road::Drop, Road::Reload}) {
    SCOPED_TRACE(static_cast<int>(road));
    leaveEditsOf(file, "x");
    restoreAnswer = Restore::Later;
    killAndStartAgain({"jmq-editor"}); // the table can be opened: its copy waits for it
    EXPECT_TRUE(restoreAsked.isEmpty());
    restoreAnswer = Restore::Restore;
    switch (road) {
    case Road::Open:
      openAnswer = file;
      action("FileOpenItem")->trigger();
      break;
    case Road::Drop:
      dropFiles({file});
      break;
    case Road::Reload:
      restoreAnswer = Restore::Later;
      form->FormCreate({"jmq-editor", file});
      ASSERT_EQ(restoreAsked.size(), 1);
      restoreAnswer = Restore::Restore;
      writeTable("t.jmq", {"[A] a"}); // another program writes the file again
      ASSERT_TRUE(waitUntil([&] { return noticesShown() == 1; }));
      chooseInNotice("&Reload");
      restoreAsked.removeFirst();
      break;
    }
    EXPECT_EQ(restoreAsked, QStringList{QFileInfo(file).absoluteFilePath()});
    EXPECT_EQ(lines(), Lines{"x[A] a"});
    EXPECT_EQ(form->currentfile(), file);
    EXPECT_TRUE(model().buffer().modified());
    EXPECT_TRUE(notice(NoticeBar::Topic::RestoredEdits).contains("were restored into " + file));
  }
}

// The table is gone, renamed, a folder now or damaged: a start without a table offers the copy,
// and restoring it gives an unnamed document that Save asks a name for.
TEST_F(LeftEdits, ACopyWhoseTableCannotBeOpenedIsOfferedAtAStartWithoutATable) {
  struct Case {
    const char *what;
    std::function<void(const QString &file)> lose;
  } cases[] = {
      {"deleted", [](const QString &file) { QFile::remove(file); }},
      {"renamed", [](const QString &file) { QFile::rename(file, file + ".old"); }},
      {"a folder now",
       [](const QString &file) {
         QFile::remove(file);
         QDir().mkpath(file);
       }},
      {"damaged", [](const QString &file) { QFile(file).resize(QFileInfo(file).size() - 2); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(path("t.jmq")).removeRecursively();
    QFile::remove(path("t.jmq"));
    const QString table = leaveEditsOf(writeTable("t.jmq", {"[A] a"}), "x");
    c.lose(table);
    killAndStartAgain({"jmq-editor"});
    ASSERT_EQ(restoreAsked, QStringList{table});
    EXPECT_TRUE(restoreOffers[0].tableLost);
    EXPECT_EQ(lines(), Lines{"x[A] a"});
    EXPECT_TRUE(form->currentfile().isEmpty());
    EXPECT_TRUE(model().buffer().modified());
    saveAnswer = path("saved.jmq");
    saveAsked = 0;
    action("FileSaveItem")->trigger();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(readBytes(path("saved.jmq")), buildTable(Lines{"x[A] a"}));
  }
}

// Named on the command line, a damaged table shows its load error and then the copy.
TEST_F(LeftEdits, ADamagedTableAtStartShowsItsErrorAndThenItsCopy) {
  const QString table = leaveEditsOf(writeTable("t.jmq", {"[A] a"}), "x");
  QFile(table).resize(QFileInfo(table).size() - 2);
  errorBoxes.clear();
  killAndStartAgain({"jmq-editor", table});
  ASSERT_EQ(errorBoxes.size(), 1);
  EXPECT_TRUE(errorBoxes[0].contains("t.jmq")) << errorBoxes[0].toStdString();
  EXPECT_EQ(restoreAsked, QStringList{table});
  EXPECT_EQ(lines(), Lines{"x[A] a"});
  EXPECT_TRUE(form->currentfile().isEmpty()) << "the damaged file would be saved over without a question";
}

TEST_F(LeftEdits, ADamagedCopyIsReportedOnceAndNeverHidesAnother) {
  action("FileNewItem")->trigger();
  editAndWaitForTheCopy(*form, "[U] good");
  form.reset();
  ageTheCopy(60);
  // A newer copy, cut short.
  const QString damaged = copyFolder() + "/left.copy";
  writeRecoveryFile(damaged, RecoveryCopy{QString(), {}, snapshotOf({"[A] one", "[B] two"})});
  QFile(damaged).resize(QFileInfo(damaged).size() - 2);

  restoreAnswer = Restore::Later;
  killAndStartAgain({"jmq-editor"});
  ASSERT_EQ(warningsShown.size(), 1);
  EXPECT_TRUE(warningsShown[0].contains("cut off in line 2 of 2")) << warningsShown[0].toStdString();
  EXPECT_TRUE(warningsShown[0].contains("left.damaged")) << warningsShown[0].toStdString();
  EXPECT_EQ(restoreAsked, QStringList{"an unnamed document"});
  EXPECT_TRUE(QFile::exists(copyFolder() + "/left.damaged")) << "the damaged copy's bytes are kept";

  // The next start: no report again, and the good copy still offered.
  restoreAnswer = Restore::Restore;
  killAndStartAgain({"jmq-editor"});
  EXPECT_EQ(warningsShown.size(), 1);
  EXPECT_EQ(restoreAsked.size(), 2);
  EXPECT_EQ(lines(), Lines{"[U] good"});
}

// Edits left before the table was saved again (here, or by another program) are older than the
// table: the question says so, with both times, and Enter does not restore them.
TEST_F(LeftEdits, ACopyOlderThanItsTableSaysSo) {
  const QString table = leaveEditsOf(writeTable("t.jmq", {"[A] a"}), "x");
  ageTheCopy(3 * 3600);
  restoreAnswer = Restore::Later;
  killAndStartAgain({"jmq-editor", table});
  ASSERT_EQ(restoreOffers.size(), 1u);
  EXPECT_FALSE(restoreOffers[0].olderThanTable) << "the table is the version the edits were made on";

  QTest::keyClick(editor(), Qt::Key_End);
  edit("y");
  action("FileSaveItem")->trigger(); // saved after the copy was written
  ASSERT_FALSE(model().buffer().modified());
  const Lines saved = lines();
  killAndStartAgain({"jmq-editor", table});
  ASSERT_EQ(restoreOffers.size(), 2u);
  EXPECT_TRUE(restoreOffers[1].olderThanTable);
  EXPECT_GT(restoreOffers[1].tableWritten, restoreOffers[1].written);
  EXPECT_EQ(lines(), saved) << "Not now keeps the saved text";
}

TEST(LeftEditsQuestion, SaysWhoseEditsTheyAreHowOldAndWhatRestoringMeans) {
  const QDateTime now = QDateTime::currentDateTime();
  struct Case {
    const char *what;
    prompts::LeftEdits edits;
    std::vector<const char *> says;
  } cases[] = {
      {"unnamed, seconds", {QString(), false, now.addSecs(-5), false, {}},
       {"Unsaved edits of an unnamed document", "less than a minute ago", "Restore them?"}},
      {"a table, minutes", {"/t/a.jmq", false, now.addSecs(-125), false, {}}, {"of /t/a.jmq", "2 minutes ago"}},
      {"lost table, an hour", {"/t/a.jmq", true, now.addSecs(-3600), false, {}},
       {"1 hour ago", "can no longer be opened", "an unnamed document"}},
      {"older than the table, days", {"/t/a.jmq", false, now.addDays(-3), true, now.addSecs(-60)},
       {"3 days ago", "written after this copy", "1 minute ago", "older text than the table"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = restoreQuestion(c.edits, now);
    for (const char *part : c.says) EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString();
    EXPECT_EQ(text.contains("can no longer"), c.edits.tableLost);
    EXPECT_EQ(text.contains("older text"), c.edits.olderThanTable);
  }
}
