// The window as the form describes it, and start-up with the command line.

#include "WindowFixture.h"

#include "CommandLine.h"
#include "Kestobtn.h"
#include "LinesOf.h"
#include "RQV_dragdrop.h"
#include "RQV_progressbar.h"
#include "TSynEdit.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

// Returns the names in the order the bar shows them. The name comes from the widget that stands
// for an action, because that is where a separator's name is found too; the action's own name is
// used when the bar has no widget for it.
QStringList toolbarItems(QToolBar *bar) {
  QStringList names;
  for (QAction *action : bar->actions()) {
    QWidget *w = bar->widgetForAction(action);
    names << (w ? w->objectName() : action->objectName());
  }
  return names;
}

// One expected menu entry. An empty caption marks a separator; an empty hint or key means that the
// action must have none, so the fields hold "" and not null.
struct MenuRow {
  const char *name;
  const char *caption;
  const char *hint;
  const char *key;
};

} // namespace

using FormDescription = WindowFixture;

TEST_F(FormDescription, WindowCaptionPanelsAndStartState) {
  EXPECT_EQ(form->windowTitle(), "Velkmar JMQ editor");
  auto *erroroutput = component<QWidget>("erroroutput");
  auto *display = component<QWidget>("display");
  auto *progressbar = component<TRQV_progressbar>("progressbar");
  auto *close = component<TKestobtn>("Kestobtn1");
  // The form has not been shown yet, so isVisible() would be false for both panels. isVisibleTo()
  // asks whether the panel would appear once the form does, which tells the hidden error panel
  // from the status strip.
  EXPECT_FALSE(erroroutput->isVisibleTo(form.get()));
  EXPECT_TRUE(display->isVisibleTo(form.get()));
  EXPECT_EQ(erroroutput->height(), 62);
  EXPECT_EQ(display->height(), 18);
  EXPECT_EQ(progressbar->ElementColor1(), clBlue);
  EXPECT_EQ(progressbar->Color1_1(), clBtnFace);
  EXPECT_EQ(close->Caption(), "close");
  EXPECT_EQ(close->width(), 34);
  EXPECT_TRUE(component<TRQV_dragdrop>("RQV_dragdrop1")->active());
  EXPECT_TRUE(form->currentfile().isEmpty());
  EXPECT_EQ(lines(), openingText());
  // Filling the editor with the opening text must not count as an edit, or a fresh window would
  // start with unsaved changes.
  EXPECT_FALSE(model().buffer().modified());

  // The client area is 644 x 320; showing the panel takes its height from the editor.
  form->show();
  // Sizes are settled by the layout once the window is on screen, so the measurements have to wait
  // for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->height() - form->menuBar()->height(), 320);
  EXPECT_EQ(editor()->size(), QSize(644, 275));
  erroroutput->show();
  // Showing the panel posts a layout request. Until the events are processed the editor still has
  // its old height; afterwards it has lost the panel's 62 pixels: 275 - 62 = 213.
  QApplication::processEvents();
  EXPECT_EQ(editor()->size(), QSize(644, 213));
  // The button keeps its width of 34 and stretches to the panel's height; the list takes the rest
  // of the row, hence the form's width less 34.
  EXPECT_EQ(close->size(), QSize(34, 62));
  EXPECT_EQ(errlist()->width(), form->width() - 34);
}

// Tests and tools find every component by its name and class.
TEST_F(FormDescription, EveryComponentCarriesItsName) {
  const std::pair<const char *, const char *> components[] = {
      {"Toolbar971", "QToolBar"},       {"editor", "TSynEdit"},
      {"erroroutput", "QWidget"},       {"errlist", "QListWidget"},
      {"Kestobtn1", "TKestobtn"},       {"display", "QWidget"},
      {"progressbar", "TRQV_progressbar"}, {"status", "StatusLine"},
      {"FindDialog1", "TFindDialog"},
      {"ReplaceDialog1", "TReplaceDialog"}, {"RQV_dragdrop1", "TRQV_dragdrop"},
      {"MainMenu", "QMenuBar"},         {"FileMenu", "QMenu"},
      {"EditMenu", "QMenu"},            {"CodePageMenu", "QMenu"},         {"HelpMenu", "QMenu"},
  };
  for (const auto &[name, className] : components) {
    // The search goes through all levels below the form. Exactly one hit is demanded, so a missing
    // name and a duplicate both fail, and the assertion stops the test before found[0] could be
    // read from an empty list.
    const QList<QObject *> found = form->findChildren<QObject *>(QLatin1String(name));
    ASSERT_EQ(found.size(), 1) << name;
    // inherits() accepts subclasses as well: an entry given as "QWidget" passes for a widget of a
    // more special class.
    EXPECT_TRUE(found[0]->inherits(className)) << name << " is a " << found[0]->metaObject()->className();
  }
  // A toolbar button's command and the button that shows it share the name.
  auto *toolbar = component<QToolBar>("Toolbar971");
  // These names are left out of the table above because each belongs to two objects, the action
  // and its button, and would not be found exactly once.
  for (const char *name : {"openbutton", "savebutton", "undobutton", "redobutton", "cut", "copy_",
                           "paste", "findbutton", "replacebutton", "syncheck"})
    EXPECT_EQ(toolbar->widgetForAction(action(name)), component<QToolButton>(name)) << name;
}

TEST_F(FormDescription, ProgressBarIsContinuous) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto *progressbar = component<TRQV_progressbar>("progressbar");
  EXPECT_TRUE(progressbar->Smooth());
  progressbar->setValue(50);
  const QImage img = progressbar->grab().toImage();
  const int half = progressbar->width() / 2;
  // At value 50 the left half must be filled. Walking the middle row column by column finds the
  // gaps that a bar drawn in blocks would leave; the assertion stops at the first wrong column
  // instead of reporting hundreds.
  for (int x = 0; x < half; ++x)
    ASSERT_EQ(QColor(img.pixel(x, img.height() / 2)), QColor(0, 0, 255)) << "column " << x;
}

// Right-clicking the toolbar, one of its buttons or the menu bar opens no menu (the window's
// own one would hide the toolbar). A menu that opened anyway is closed and counted.
TEST_F(FormDescription, NoContextMenuOnTheToolbarOrTheMenuBar) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  int menusOpened = 0;
  QTimer closer;
  // A menu opened with exec() runs its own event loop, and sendEvent() below would not return
  // until it closed. The timer still fires inside that loop and closes the popup, so an unwanted
  // menu shows up as a count and not as a test that hangs.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget *popup = QApplication::activePopupWidget()) {
      ++menusOpened;
      popup->close();
    }
  });
  closer.start(5);
  auto *toolbar = component<QToolBar>("Toolbar971");
  QWidget *targets[] = {toolbar, component<QWidget>("openbutton"), component<QWidget>("MainMenu")};
  for (QWidget *target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    const QPoint at(2, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    // The count is not reset between targets, so a menu opened by an early target also fails the
    // checks of the later ones; the first failing trace names the culprit.
    EXPECT_EQ(menusOpened, 0);
  }
  EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(FormDescription, VersionAndHelpUnlessAFileHasThatName) {
  using commandline::Request;
  const QString before = QDir::currentPath();
  // The current folder belongs to the whole process and decides whether a bare name such as
  // "--version" is an existing file. It is put back below, and the checks in between are EXPECTs,
  // which do not return early and skip that step.
  QDir::setCurrent(dir.path());
  // The option counts as the first parameter alone: "--help other" still asks for help, while
  // "table.jmq --version" starts the editor. Words that are not known options, such as "-h", start
  // the editor too.
  struct Case {
    QStringList args;
    Request expected;
  } cases[] = {
      {{"jmq-editor"}, Request::Editor},
      {{"jmq-editor", "--version"}, Request::Version},
      {{"jmq-editor", "--help"}, Request::Help},
      {{"jmq-editor", "--help", "other"}, Request::Help},
      {{"jmq-editor", "-h"}, Request::Editor},
      {{"jmq-editor", "-reverse"}, Request::Editor},
      {{"jmq-editor", "table.jmq", "--version"}, Request::Editor},
  };
  for (const Case &c : cases) EXPECT_EQ(commandline::requestOf(c.args), c.expected) << c.args.join(' ').toStdString();
  writeTable("--version", {"[V] v"});
  // The same arguments gave Version in the table above; now that a file of that name exists, it is
  // opened instead.
  EXPECT_EQ(commandline::requestOf({"jmq-editor", "--version"}), Request::Editor);
  QDir::setCurrent(before);
  EXPECT_TRUE(commandline::versionText().startsWith("jmq-editor "));
  EXPECT_TRUE(commandline::usageText().startsWith("Usage: jmq-editor [FILE]"));
}

TEST_F(FormDescription, OpeningTextKeepsItsOwnLinesAndNamesQt) {
  const auto text = openingText();
  // The lines are read by index up to 11, so a shorter text has to end the test here.
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(text[0], "JMQ EDITOR 2.0 for Velkmar");
  EXPECT_EQ(text[1], "");
  // Trailing blanks are part of the text: this line ends in one and the next consists of a single
  // one. Trimming the lines would break both checks.
  EXPECT_EQ(text[2].back(), ' ');
  EXPECT_EQ(text[3], " ");
  EXPECT_TRUE(text[4].starts_with("visit "));
  EXPECT_TRUE(text[4].ends_with(" for updates and more free software! "));
  EXPECT_EQ(text[6], "this program uses: ");
  EXPECT_NE(text[8].find("Qt"), std::string::npos);
  EXPECT_EQ(text[11], "please read readme.txt for instructions. ");
}

TEST_F(FormDescription, ToolbarOrderPicturesAndHints) {
  auto *toolbar = component<QToolBar>("Toolbar971");
  EXPECT_EQ(toolbar->windowTitle(), "File");
  EXPECT_TRUE(toolbar->isMovable());
  EXPECT_TRUE(toolbar->isFloatable());
  EXPECT_EQ(toolbarItems(toolbar),
            QStringList({"openbutton", "savebutton", "ToolbarSep971", "undobutton", "redobutton",
                         "ToolbarSep972", "cut", "copy_", "paste", "ToolbarSep973", "findbutton",
                         "replacebutton", "syncheck"}));
  // Only the two commands whose keys a keyboard user would not find elsewhere name them.
  const std::map<QString, QString> tooltips = {{"replacebutton", "Replace (Ctrl+H)"},
                                               {"syncheck", "syntax check (F7)"}};
  for (QAction *item : toolbar->actions()) {
    QWidget *w = toolbar->widgetForAction(item);
    ASSERT_NE(w, nullptr);
    const bool separator = w->objectName().startsWith("ToolbarSep");
    EXPECT_EQ(w->width(), separator ? 7 : 23) << w->objectName().toStdString();
    if (separator) continue;
    // QAction falls back to its text when no tooltip is set. The empty text is therefore what lets
    // the buttons without a tooltip report an empty one below.
    EXPECT_TRUE(item->text().isEmpty());
    const QImage picture = item->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // One transparent upper corner is enough, since a picture may reach into the other.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)) < 255 || qAlpha(picture.pixel(15, 0)) < 255, true)
        << "transparent background: " << w->objectName().toStdString();
    const auto tip = tooltips.find(item->objectName());
    EXPECT_EQ(item->toolTip(), tip == tooltips.end() ? QString() : tip->second) << w->objectName().toStdString();
  }
}

// On a screen that scales, each picture is drawn at the device's pixels, in every mode, rather
// than a 16 x 16 picture enlarged (which would be blurred or blocky).
TEST_F(FormDescription, ToolbarPicturesAreDrawnForTheScreenScale) {
  for (QAction *action : component<QToolBar>("Toolbar971")->actions()) {
    // Separators have no icon and nothing to compare.
    if (action->icon().isNull()) continue;
    SCOPED_TRACE(action->objectName().toStdString());
    const QImage small = action->icon().pixmap(QSize(16, 16), 1.0).toImage();
    // At scale 1 the other modes are what Qt makes of the 16 x 16 picture for any icon.
    const QIcon plain(QPixmap::fromImage(small));
    // Each mode is compared with what a plain icon built from the Normal picture gives, so drawing
    // by scale must leave the look at scale 1 unchanged.
    for (const QIcon::Mode mode : {QIcon::Disabled, QIcon::Active, QIcon::Selected})
      EXPECT_EQ(action->icon().pixmap(QSize(16, 16), 1.0, mode).toImage(),
                plain.pixmap(QSize(16, 16), 1.0, mode).toImage()) << mode;
    for (const qreal ratio : {1.5, 2.0}) {
      for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QPixmap pixmap = action->icon().pixmap(QSize(16, 16), ratio, mode);
        // A pixmap's size is in device pixels: 16 x 1.5 = 24 and 16 x 2 = 32. The ratio it carries
        // makes it still take up 16 x 16 on the window.
        EXPECT_EQ(pixmap.size(), (QSizeF(16, 16) * ratio).toSize()) << ratio;
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
      }
    }
    const QImage large = action->icon().pixmap(QSize(16, 16), 2.0).toImage();
    // The fast transformation just doubles each pixel, which is what a merely enlarged picture
    // would look like.
    const QImage enlarged = small.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Images of different formats compare as unequal whatever their pixels, so without converting
    // both to one format this check would pass for an enlarged picture too.
    EXPECT_NE(large.convertToFormat(QImage::Format_ARGB32), enlarged.convertToFormat(QImage::Format_ARGB32));
  }
}

// A screen reader names every button by its command's words; the tooltips stay as they are
// (only syncheck has one).
TEST_F(FormDescription, EveryButtonHasAnAccessibleName) {
  const std::pair<const char *, const char *> buttons[] = {
      {"openbutton", "Open"}, {"savebutton", "Save"},   {"undobutton", "Undo"},
      {"redobutton", "Redo"}, {"cut", "Cut"},           {"copy_", "Copy"},
      {"paste", "Paste"},     {"findbutton", "Find"},   {"replacebutton", "Replace"},
      {"syncheck", "syntax check"},
  };
  for (const auto &[name, words] : buttons) {
    // The button is the widget of the same name as its action.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(component<QToolButton>(name));
    ASSERT_NE(iface, nullptr) << words;
    EXPECT_EQ(iface->text(QAccessible::Name), words);
    EXPECT_EQ(iface->role(), QAccessible::Button) << words;
  }
  QAccessibleInterface *close = QAccessible::queryAccessibleInterface(component<QWidget>("Kestobtn1"));
  // Its caption stays "close"; a screen reader hears what it closes.
  EXPECT_EQ(close->text(QAccessible::Name), "Close check results");
  EXPECT_EQ(close->role(), QAccessible::Button);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(editor())->text(QAccessible::Name), "entry lines");
}

TEST_F(FormDescription, MenusWithCaptionsHintsAndKeys) {
  // The rows run through all four menus without a break, in display order. The code pages are
  // sorted by their captions, not by number, so 1256 (Arabic) comes first and 1252 (Western) last.
  const MenuRow rows[] = {
      {"FileNewItem", "&New", "Create a new file", "Ctrl+N"},
      {"FileOpenItem", "&Open...", "Open an existing file", "Ctrl+O"},
      {"FileSaveItem", "&Save", "Save current file", "Ctrl+S"},
      {"FileSaveAsItem", "Save &As...", "Save current file under a new name", ""},
      {"N1", "", "", ""},
      {"FileExitItem", "E&xit", "Exit this application", "Ctrl+Alt+X"},
      {"Find1", "Find", "", "Ctrl+F"},
      {"Findnext1", "Find next", "", "F3"},
      {"Replace1", "Rep&lace...", "", "Ctrl+H"},
      {"_", "", "", ""},
      {"EditUndoItem", "&Undo", "Undo the last action", "Ctrl+Z"},
      {"redo1", "&Redo", "Redo the last action", "Ctrl+Y"},
      {"N2", "", "", ""},
      {"EditCutItem", "Cu&t", "Delete selected item", "Ctrl+X"},
      {"EditCopyItem", "&Copy", "Copy selected item to clipboard", "Ctrl+C"},
      {"EditPasteItem", "&Paste", "Paste contents of clipboard", "Ctrl+V"},
      {"selectall1", "select all", "", "Ctrl+A"},
      {"N4", "", "", ""},
      {"Syntaxcheck1", "Syntax chec&k", "", "F7"},
      {"CodePage1256", "&Arabic (windows-1256)", "", ""},
      {"CodePage1257", "&Baltic (windows-1257)", "", ""},
      {"CodePage1250", "Ce&ntral European (windows-1250)", "", ""},
      {"CodePage1251", "C&yrillic (windows-1251)", "", ""},
      {"CodePage1253", "&Greek (windows-1253)", "", ""},
      {"CodePage1255", "&Hebrew (windows-1255)", "", ""},
      {"CodePage874", "&Thai (windows-874)", "", ""},
      {"CodePage1254", "T&urkish (windows-1254)", "", ""},
      {"CodePage1258", "&Vietnamese (windows-1258)", "", ""},
      {"CodePage1252", "&Western (windows-1252)", "", ""},
      {"HelpContentsItem", "&Contents", "Display the help contents screen", "Shift+F1"},
      {"N3", "", "", ""},
      {"HelpAboutItem", "&About...", "Show program information", "F1"},
  };
  QStringList headings;
  QList<QAction *> items;
  for (QAction *menu : form->menuBar()->actions()) {
    headings << menu->text();
    // A heading is reached by its Alt letter and must not hold a key of its own.
    EXPECT_TRUE(menu->shortcut().isEmpty());
    items += menu->menu()->actions();
  }
  // The last menu's caption is "F1"; its letter is 1, since F is File's.
  EXPECT_EQ(headings, QStringList({"&File", "&Edit", "&Code page", "F&1"}));
  // The loop below pairs items and rows by index, so a different count has to stop the test first.
  ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(rows)));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    QAction *a = items[static_cast<qsizetype>(i)];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(a->objectName(), rows[i].name);
    EXPECT_EQ(a->isSeparator(), *rows[i].caption == '\0');
    EXPECT_EQ(a->text(), rows[i].caption);
    EXPECT_EQ(a->statusTip(), rows[i].hint);
    // An empty key string gives an empty sequence, so this line also checks that entries without a
    // key have none.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(rows[i].key)));
    if (!a->shortcut().isEmpty()) {
      // With this context a key works wherever the focus is inside the window, the editor
      // included.
      EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
  }
}

// The notice of an unsure guess offers code pages on Alt and their letter: each code page has a
// letter of its own, and none is the letter of a menu of the menu bar or of the file notice's
// Reload and Keep mine, which Alt and the same letter would reach first.
TEST_F(FormDescription, CodePagesHaveAccessLettersOfTheirOwn) {
  // Returns the character after the ampersand in lower case, so "&Edit" and "Ce&ntral European"
  // give e and n. A caption without an ampersand gives a null character, which the loop below
  // rejects.
  const auto letterOf = [](const QString &caption) {
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    return amp < 0 ? QChar() : caption.at(amp + 1).toLower();
  };
  // The set starts with the notice's r and k and gains f, e, c and 1 from the menu bar. Each code
  // page then adds its own letter, so a later one that repeats it fails: Turkish cannot use t
  // after Thai, nor r, and has u.
  QList<QChar> taken{QLatin1Char('r'), QLatin1Char('k')};
  for (QAction *menu : form->menuBar()->actions()) taken << letterOf(menu->text());
  for (const codepage::Id id : codepage::kAll) {
    const QChar letter = letterOf(codePageCaption(id));
    SCOPED_TRACE(codePageCaption(id).toStdString());
    ASSERT_FALSE(letter.isNull());
    EXPECT_FALSE(taken.contains(letter));
    taken << letter;
  }
}

// The help window names every key of the menus, and no colour: a keyboard user or one who
// does not see colours finds each command in it.
TEST_F(FormDescription, HelpNamesEveryMenuKeyAndNoColour) {
  const QString help = helpText();
  for (QAction *menu : form->menuBar()->actions()) {
    for (QAction *item : menu->menu()->actions()) {
      if (item->shortcut().isEmpty()) continue;
      // toString() gives the portable form, such as "Ctrl+Alt+X", so the help text has to spell
      // the keys that way.
      EXPECT_TRUE(help.contains(item->shortcut().toString())) << item->objectName().toStdString();
    }
  }
  // The word boundaries keep the check to whole words: "red" inside "covered" is no colour.
  EXPECT_FALSE(help.contains(QRegularExpression("\\b(red|green|blue|yellow|black)\\b"))) << help.toStdString();
}

TEST_F(FormDescription, StartUpOpensOnlyAnExistingFirstParameter) {
  const QString table = writeTable("t.jmq", {"[A] one", "[B] two"});
  const QString missing = path("missing.jmq");
  // Just the first parameter decides. When it is missing, an existing second one is not tried in
  // its place; when it exists, a missing second one does no harm.
  struct Case {
    const char *what;
    QStringList args;
    bool opened;
  } cases[] = {
      {"no parameter", {"jmq-editor"}, false},
      {"missing file", {"jmq-editor", missing}, false},
      {"a directory", {"jmq-editor", dir.path()}, false},
      {"first missing, second existing", {"jmq-editor", missing, table}, false},
      {"first existing, second anything", {"jmq-editor", table, missing}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case keeps a table opened by one from being taken for the result of
    // the next.
    TForm1 window;
    window.FormCreate(c.args);
    // The opening text stays exactly when nothing was opened, so the comparison is expected to be
    // the opposite of `opened`.
    EXPECT_EQ(linesOf(modelOf(window).buffer()) == openingText(), !c.opened);
    EXPECT_EQ(window.currentfile(), c.opened ? table : QString());
  }
  // A missing file or a folder as the parameter is passed over quietly, without an error box.
  EXPECT_TRUE(errorBoxes.isEmpty());
}

TEST_F(FormDescription, StartUpKeepsARelativeNameRelative) {
  writeTable("rel name.jmq", {"[A] one"});
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir.path());
  // The relative name can be found only while the fixture's folder is current, so the window has
  // to open it before the old folder is put back.
  form->FormCreate({"jmq-editor", "rel name.jmq"});
  QDir::setCurrent(before);
  // The name is kept as it was given, not made absolute, which still holds after the current
  // folder has changed.
  EXPECT_EQ(form->currentfile(), "rel name.jmq");
  EXPECT_EQ(lines(), std::vector<std::string>{"[A] one"});
}
