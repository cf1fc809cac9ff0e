// The code page the window shows a table in: guessed from the letters of a table on open, chosen
// in the Code page menu, kept with the recovery copy; the bytes of the document never change.

#include "RecoveryFixture.h"

#include "RecoveryLines.h"
#include "TableWriter.h"
#include "codepage.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QFile>
#include <QMenu>

using codepage::CodePage;
using codepage::Id;

namespace {

using Lines = std::vector<std::string>;

class CodePages : public Recovery {
protected:
  // A table whose lines are UTF-8 `lines` in the code page `id`.
  QString writeTableIn(const QString &name, Id id, const std::vector<std::string> &lines) {
    Lines bytes;
    for (const std::string &line : lines) bytes.push_back(CodePage::of(id).fromUtf8(line).value());
    return writeTable(name, bytes);
  }
  Id shown() const { return model().codePage().id(); }
  QAction *menuItem(Id id) const {
    return action(QStringLiteral("CodePage%1").arg(QString::fromUtf8(CodePage::of(id).name().substr(8))).toLatin1());
  }
  Id checked() const {
    for (QAction *item : component<QMenu>("CodePageMenu")->actions())
      if (item->isChecked()) return static_cast<Id>(item->data().toInt());
    throw std::runtime_error("no code page is checked");
  }
};

const Lines kRussian = {"[GREET] Привет, путник! Добро пожаловать в нашу деревню.",
                        "[QUEST] Найди старый меч в пещере за рекой и принеси его кузнецу.",
                        "[BYE] Удачи тебе в дороге, и береги себя от волков."};
const Lines kFrench = {"[GREET] Bonjour, voyageur ! Bienvenue dans notre village.",
                       "[QUEST] Trouve la vieille épée dans la grotte derrière la rivière.",
                       "[BYE] Bonne chance sur la route, et méfie-toi des loups."};

} // namespace

TEST_F(CodePages, ATableOpensInTheCodePageOfItsLetters) {
  EXPECT_EQ(shown(), Id::Windows1252);
  const QString russian = writeTableIn("ru.jmq", Id::Windows1251, kRussian);
  form->openfile(russian);
  EXPECT_EQ(shown(), Id::Windows1251);
  EXPECT_EQ(checked(), Id::Windows1251);
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).contains("Cyrillic (windows-1251)"))
      << notice(NoticeBar::Topic::CodePage).toStdString();
  EXPECT_TRUE(warningsShown.isEmpty() && errorBoxes.isEmpty()) << "a box was shown";

  // A table of ASCII alone keeps the code page chosen last; a Western one goes back to 1252.
  form->openfile(writeTable("ascii.jmq", {"[A] plain text"}));
  EXPECT_EQ(shown(), Id::Windows1251);
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).isEmpty());
  form->openfile(writeTableIn("fr.jmq", Id::Windows1252, kFrench));
  EXPECT_EQ(shown(), Id::Windows1252);
  EXPECT_EQ(checked(), Id::Windows1252);
}

// Another code page shows the same bytes: nothing of the document changes, and Save writes
// what was loaded.
TEST_F(CodePages, ChoosingACodePageChangesNoByte) {
  const QString file = writeTableIn("ru.jmq", Id::Windows1251, kRussian);
  const std::string before = readBytes(file);
  form->openfile(file);
  const Lines loaded = lines();
  edit("x");
  ASSERT_TRUE(model().buffer().modified());
  for (const Id id : {Id::Windows1253, Id::Windows874, Id::Windows1251}) {
    menuItem(id)->trigger();
    EXPECT_EQ(shown(), id);
    EXPECT_EQ(checked(), id);
    EXPECT_TRUE(model().buffer().modified());
    EXPECT_TRUE(model().buffer().canUndo());
  }
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).isEmpty()) << "the guess's notice stays after a choice";
  action("undobutton")->trigger();
  EXPECT_EQ(lines(), loaded);
  EXPECT_FALSE(model().buffer().modified());
  menuItem(Id::Windows1250)->trigger();
  edit("y");
  action("undobutton")->trigger();
  action("FileSaveItem")->trigger();
  EXPECT_EQ(readBytes(file), before);
}

TEST_F(CodePages, TheWarningAboutLostCharactersNamesTheCodePage) {
  menuItem(Id::Windows1251)->trigger();
  emit editor()->charactersReplaced(2);
  ASSERT_TRUE(waitUntil([&] { return warningsShown.size() == 1; }));
  EXPECT_TRUE(warningsShown[0].contains("2 characters of the inserted text cannot be held by the code page (windows-1251)"))
      << warningsShown[0].toStdString();
}

TEST_F(CodePages, ARecoveredCopyComesBackInItsCodePage) {
  const QString file = writeTableIn("ru.jmq", Id::Windows1251, kRussian);
  form->openfile(file);
  menuItem(Id::Windows1255)->trigger(); // chosen by the user, not the guess
  editAndWaitForTheCopy(*form, "x");
  EXPECT_EQ(onlyCopy().codePage, Id::Windows1255);
  restoreAnswer = TForm1::RestoreAnswer::Restore;
  killAndStartAgain({"jmq-editor"});
  ASSERT_EQ(restoreAsked.size(), 0) << "the table can be opened: its copy waits for it";
  form->FormCreate({"jmq-editor", file});
  ASSERT_EQ(restoreAsked.size(), 1);
  EXPECT_EQ(shown(), Id::Windows1255);
  EXPECT_EQ(checked(), Id::Windows1255);
}
