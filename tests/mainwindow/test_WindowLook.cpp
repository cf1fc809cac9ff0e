// How the window presents itself: its title, where its file dialogs start and what they offer,
// its pictures and caption on a dark desktop, and what a screen reader learns of its plain parts.

#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

using WindowLook = WindowFixture;

// The real Open and Save dialogs: named, tables first and any file too, starting in the current
// table's folder, or in the working folder while no file is current.
TEST_F(WindowLook, FileDialogsStartInTheTablesFolder) {
  TForm1 window;
  QStringList shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown << QStringList{dialog->objectName(), dialog->directory().absolutePath(), dialog->nameFilters().join('|')}.join(' ');
    dialog->reject();
  });
  closer.start(5);
  const auto showBoth = [&] {
    EXPECT_TRUE(window.prompts.chooseOpenFile().isEmpty());
    EXPECT_TRUE(window.prompts.chooseSaveFile(QString()).isEmpty());
  };
  showBoth();
  ASSERT_TRUE(QDir(dir.path()).mkdir("tables"));
  const QString tables = QDir(path("tables")).absolutePath();
  ASSERT_NE(tables, QDir::currentPath());
  window.openfile(writeTable("tables/a.jmq", {"[A] a"}));
  showBoth();
  const QString filters = "Text tables (*.jmq)|All files (*)";
  EXPECT_EQ(shown, QStringList({"OpenDialog1 " + QDir::currentPath() + ' ' + filters,
                                "SaveDialog1 " + QDir::currentPath() + ' ' + filters,
                                "OpenDialog1 " + tables + ' ' + filters, "SaveDialog1 " + tables + ' ' + filters}));
}

// The title tells two windows on two tables apart, and shows unsaved edits with "*".
TEST_F(WindowLook, TitleNamesTheTableAndItsUnsavedEdits) {
  const QString program = "Velkmar JMQ editor";
  const QString dash = QString(" %1 ").arg(QChar(0x2013));
  EXPECT_EQ(form->windowTitle(), program);
  form->openfile(writeTable("first.jmq", {"[A] a"}));
  EXPECT_EQ(form->windowTitle(), "first.jmq" + dash + program);
  edit("[B] b\n");
  EXPECT_EQ(form->windowTitle(), "*first.jmq" + dash + program);
  action("EditUndoItem")->trigger();
  EXPECT_EQ(form->windowTitle(), "first.jmq" + dash + program);
  edit("[B] b\n");
  action("FileSaveItem")->trigger();
  EXPECT_EQ(form->windowTitle(), "first.jmq" + dash + program);
  saveAnswer = path("renamed");
  action("FileSaveAsItem")->trigger();
  EXPECT_EQ(form->windowTitle(), "renamed.jmq" + dash + program);

  // A table named without the extension keeps its name.
  const auto second = makeWindow();
  second->openfile(writeTable("second", {"[A] a"}));
  EXPECT_EQ(second->windowTitle(), "second" + dash + program);

  action("FileNewItem")->trigger();
  EXPECT_EQ(form->windowTitle(), program);
}
