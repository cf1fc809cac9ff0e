// The code page the window shows a table in: remembered for the table, else guessed from its
// letters on open, else windows-1252 with an offer of the others; chosen in the Code page menu
// or the notice, kept with the recovery copy; the bytes of the document never change. What the
// code page cannot hold is never typed, and said.

#include "RecoveryFixture.h"

#include "RecoveryLines.h"
#include "TableWriter.h"
#include "codepage.h"
#include "model/EditorModel.h"

#include "StatusLine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPushButton>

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
  QString status() const { return component<StatusLine>("status")->text(); }
  QString textOfLine(int index) const { return QString::fromStdString(model().codePage().toUtf8(lines().at(index))); }
  // The notice's button that shows the table in windows-1257.
  QString baltic() const {
    for (QPushButton *button : component<NoticeBar>("notices")->findChildren<QPushButton *>())
      if (button->text().endsWith("Baltic (windows-1257)")) return button->text();
    throw std::runtime_error("no notice offers windows-1257");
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
// Five entries: the letters that windows-1257 and windows-1252 hold alike (ä, õ, ü), and š
// and ž, which windows-1252 shows as ð and þ.
const Lines kEstonian = {"[QUIT] Kas soovid tõesti mängust väljuda?", "[BUY] Kaupmees ostab ainult šokolaadi.",
                         "[DOOR] Uks on lukus.", "[JURY] Žürii hindab sinu mängu.", "[SAVED] Mäng on salvestatud."};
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
  EXPECT_EQ(status(), "Opened ru.jmq in windows-1251, guessed from its letters");
  EXPECT_TRUE(warningsShown.isEmpty() && errorBoxes.isEmpty()) << "a box was shown";

  // A table of ASCII alone keeps the code page in use, and says so; a Western one goes back to 1252.
  form->openfile(writeTable("ascii.jmq", {"[A] plain text"}));
  EXPECT_EQ(shown(), Id::Windows1251);
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).isEmpty());
  EXPECT_EQ(status(), "Opened ascii.jmq in windows-1251: its texts hold no letters beyond ASCII");
  form->openfile(writeTableIn("fr.jmq", Id::Windows1252, kFrench));
  EXPECT_EQ(shown(), Id::Windows1252);
  EXPECT_EQ(checked(), Id::Windows1252);
  EXPECT_TRUE(status().startsWith("Opened fr.jmq in windows-1252")) << status().toStdString();
}

// A table whose letters do not tell its code page opens in windows-1252, never in the one the
// table before was in; the notice offers the code pages its letters fit, and the one chosen is
// remembered for that table, across other tables and restarts.
TEST_F(CodePages, ACodePageChosenForATableIsRememberedForIt) {
  const QString estonian = writeTableIn("et.jmq", Id::Windows1257, kEstonian);
  const QString russian = writeTableIn("ru.jmq", Id::Windows1251, kRussian);
  form->openfile(russian);
  ASSERT_EQ(shown(), Id::Windows1251);
  form->openfile(estonian);
  EXPECT_EQ(shown(), Id::Windows1252) << "the Russian table's code page was kept";
  EXPECT_EQ(status(), "Opened et.jmq in windows-1252: not sure of its code page");
  const QString offer = notice(NoticeBar::Topic::CodePage);
  EXPECT_TRUE(offer.startsWith("Not sure which code page") && offer.contains("windows-1257")) << offer.toStdString();

  chooseInNotice(baltic());
  EXPECT_EQ(shown(), Id::Windows1257);
  EXPECT_EQ(checked(), Id::Windows1257);
  EXPECT_EQ(textOfLine(1), QString::fromUtf8("[BUY] Kaupmees ostab ainult šokolaadi."));
  EXPECT_EQ(status(), "et.jmq is shown in Baltic (windows-1257), and will open in it again");
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).isEmpty());

  form->openfile(russian);
  EXPECT_EQ(shown(), Id::Windows1251);
  form->openfile(estonian);
  EXPECT_EQ(shown(), Id::Windows1257);
  EXPECT_EQ(status(), "Opened et.jmq in windows-1257, the code page chosen for it");
  EXPECT_TRUE(notice(NoticeBar::Topic::CodePage).contains("remembered")) << notice(NoticeBar::Topic::CodePage).toStdString();

  // Another start, and another window, know it too; a choice in the menu is remembered as well.
  form.reset();
  form = makeWindow();
  form->FormCreate({"jmq-editor", estonian});
  EXPECT_EQ(shown(), Id::Windows1257);
  menuItem(Id::Windows1250)->trigger();
  form = makeWindow();
  form->FormCreate({"jmq-editor", estonian});
  EXPECT_EQ(shown(), Id::Windows1250);
}

// A key or an input method's commit that the code page cannot hold writes nothing, and the
// notice says which character and which code page, without taking the keys.
TEST_F(CodePages, TypingACharacterTheCodePageLacksIsWarnedAbout) {
  form->openfile(writeTable("t.jmq", {"[A] a"}));
  menuItem(Id::Windows1250)->trigger();
  editor()->setFocus();
  model().setCaretXY({6, 1});
  QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key(0xD1), QString::fromUtf8("ñ"), Qt::NoModifier);
  EXPECT_EQ(lines(), Lines{"[A] a"});
  ASSERT_TRUE(waitUntil([&] { return !notice(NoticeBar::Topic::Characters).isEmpty(); }));
  EXPECT_EQ(notice(NoticeBar::Topic::Characters),
            QString::fromUtf8("“ñ” (U+00F1) cannot be written in Central European (windows-1250): nothing was "
                              "typed for it."));
  QTest::keyClicks(editor(), "b");
  EXPECT_EQ(lines(), Lines{"[A] ab"}) << "the notice took the keys";
  EXPECT_TRUE(warningsShown.isEmpty()) << "a box was shown";

  QApplication::clipboard()->setText(QString::fromUtf8("ñț"));
  action("paste")->trigger();
  ASSERT_TRUE(waitUntil([&] { return notice(NoticeBar::Topic::Characters).contains("became"); }));
  EXPECT_EQ(notice(NoticeBar::Topic::Characters),
            QString::fromUtf8("“ñ” (U+00F1) of the inserted text cannot be written in Central European "
                              "(windows-1250) and became \"?\"; Undo takes the insertion back. Written as the "
                              "look-alike that Central European (windows-1250) holds: “ț” (U+021B) as “ţ” (U+0163)."));
  EXPECT_EQ(lines(), Lines{CodePage::of(Id::Windows1250).fromUtf8("[A] ab?ţ").value()});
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
