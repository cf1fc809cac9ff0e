// The form description of TForm1: its components with their stored settings, in the stored
// order, and the handlers bound to them.

#include "Unit1.h"

#include "AccessibleParts.h"
#include "Contrast.h"
#include "ErrorReport.h"
#include "FindDialogs.h"
#include "FocusReturn.h"
#include "Kestobtn.h"
#include "NoticeBar.h"
#include "RQV_dragdrop.h"
#include "RQV_progressbar.h"
#include "ScreenFit.h"
#include "StatusLine.h"
#include "TColor.h"
#include "TSynEdit.h"
#include "ToolbarPictures.h"
#include "WindowTexts.h"
#include "model/EditorModel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace ctl;

namespace {

constexpr int kToolButtonSize = 23;
constexpr int kSeparatorSize = 7;
constexpr int kDockHeight = 27;
constexpr int kErrorOutputHeight = 62;
constexpr int kDisplayHeight = 18;
constexpr int kCloseButtonWidth = 34;

// Fonts given as a character height in pixels, as the stored settings give them.
QFont pixelFont(const QString &family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

// The current message is marked by the selection's colour: at least 3:1 against the list's face
// on a light or a dark desktop, as a mark must be to be seen.
void markCurrentMessage(QListWidget *list) {
  QPalette pal = list->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    const QColor desktops = pal.color(group, QPalette::Highlight);
    const QColor mark = contrast::readableInk(desktops, pal.color(group, QPalette::Base), contrast::kPicture);
    if (mark == desktops) continue;
    pal.setColor(group, QPalette::Highlight, mark);
    pal.setColor(group, QPalette::HighlightedText,
                 contrast::ratio(mark, Qt::white) >= contrast::ratio(mark, Qt::black) ? Qt::white : Qt::black);
  }
  list->setPalette(pal);
}

// A 7-pixel toolbar separator: an etched vertical line in the middle of its strip.
QWidget *toolbarSeparator(QToolBar *bar, const char *name) {
  auto *sep = new QFrame(bar);
  sep->setObjectName(QLatin1String(name));
  sep->setFrameShape(QFrame::VLine);
  sep->setFrameShadow(QFrame::Sunken);
  sep->setFixedSize(kSeparatorSize, kToolButtonSize);
  exposeAsSeparator(sep);
  bar->addWidget(sep);
  return sep;
}

} // namespace

void TForm1::createComponents() {
  setWindowTitle(QStringLiteral("Velkmar JMQ editor"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(clBtnFace));
  setPalette(pal);
  setFont(pixelFont(QStringLiteral("Tahoma"), 11));
  move(233, 123);

  createToolbar();
  createPanels();
  createMenus();
  createDialogs();

  RQV_dragdrop1 = new TRQV_dragdrop(this);
  RQV_dragdrop1->setObjectName(QStringLiteral("RQV_dragdrop1"));
  RQV_dragdrop1->setActive(true);

  // The client area is 644 x 320 below the menu bar, as far as the screen has room for it and
  // the window manager's frame.
  resize(644, 320 + menuBar()->sizeHint().height());
  new ScreenFit(this);
  connectHandlers();
}

void TForm1::createToolbar() {
  Toolbar971 = new QToolBar(QStringLiteral("File"), this);
  Toolbar971->setObjectName(QStringLiteral("Toolbar971"));
  Toolbar971->setMovable(true);
  Toolbar971->setFloatable(true);
  Toolbar971->setAllowedAreas(Qt::TopToolBarArea);
  Toolbar971->setIconSize(QSize(16, 16));
  Toolbar971->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar971->setContentsMargins(0, 0, 0, 0);
  Toolbar971->layout()->setSpacing(0);
  Toolbar971->setFixedHeight(kDockHeight); // the dock's row: 23-pixel buttons and their frame
  addToolBar(Qt::TopToolBarArea, Toolbar971);

  // Buttons have no text, so that no tooltip shows; only Replace and syncheck show theirs,
  // which name their keys. A screen reader names each button by its command's words, its
  // accessible name.
  auto button = [this](const char *name, const QIcon &icon, const char *words) {
    auto *action = new QAction(icon, QString(), this);
    action->setObjectName(QLatin1String(name));
    Toolbar971->addAction(action);
    if (QWidget *w = Toolbar971->widgetForAction(action)) {
      w->setObjectName(QLatin1String(name));
      w->setFixedSize(kToolButtonSize, kToolButtonSize);
      w->setAccessibleName(QLatin1String(words));
    }
    return action;
  };
  using namespace toolbarpictures;
  openbutton = button("openbutton", openFolder(), "Open");
  savebutton = button("savebutton", compactDisc(), "Save");
  savebutton->setStatusTip(QStringLiteral("save")); // its hint, shown nowhere
  toolbarSeparator(Toolbar971, "ToolbarSep971");
  undobutton = button("undobutton", undoArrow(), "Undo");
  redobutton = button("redobutton", redoArrow(), "Redo");
  toolbarSeparator(Toolbar971, "ToolbarSep972");
  cut = button("cut", scissors(), "Cut");
  copy_ = button("copy_", twoSheets(), "Copy");
  paste = button("paste", clipboard(), "Paste");
  toolbarSeparator(Toolbar971, "ToolbarSep973");
  findbutton = button("findbutton", magnifier(), "Find");
  replacebutton = button("replacebutton", magnifierRed(), "Replace");
  replacebutton->setToolTip(QStringLiteral("Replace (Ctrl+H)"));
  syncheck = button("syncheck", checkSign(), "syntax check");
  syncheck->setToolTip(QStringLiteral("syntax check (F7)"));
}

void TForm1::createPanels() {
  auto *client = new QWidget(this);
  auto *column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  notices = new NoticeBar(client);
  notices->setObjectName(QStringLiteral("notices"));
  column->addWidget(notices);

  editor = new TSynEdit(client);
  editor->setObjectName(QStringLiteral("editor"));
  editor->setAccessibleName(QStringLiteral("entry lines"));
  nameScrollBars(editor);
  editor->setFont(pixelFont(QStringLiteral("Courier New"), 12));
  // The editor starts with the window's MaxUndo and Options (kDefaultMaxUndo,
  // kDefaultEditorOptions).
  model().buffer().setLines(openingText());
  column->addWidget(editor, 1);

  erroroutput = new QWidget(client);
  erroroutput->setObjectName(QStringLiteral("erroroutput"));
  erroroutput->setFixedHeight(kErrorOutputHeight);
  auto *row = new QHBoxLayout(erroroutput);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  errlist = new QListWidget(erroroutput);
  errlist->setObjectName(QStringLiteral("errlist"));
  errlist->setAccessibleName(QStringLiteral("check results"));
  nameScrollBars(errlist);
  errlist->setSelectionMode(QAbstractItemView::SingleSelection);
  errlist->setSortingEnabled(false);
  errlist->setUniformItemSizes(true);
  errlist->installEventFilter(this);
  markCurrentMessage(errlist);
  row->addWidget(errlist, 1);

  Kestobtn1 = new TKestobtn(erroroutput);
  Kestobtn1->setObjectName(QStringLiteral("Kestobtn1"));
  // Aligned to the panel's right edge: 34 wide and as high as the panel.
  Kestobtn1->setFixedWidth(kCloseButtonWidth);
  Kestobtn1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  Kestobtn1->setCaption(QStringLiteral("close"));
  // The caption says what it does, not to what: a screen reader hears the whole of it.
  Kestobtn1->setAccessibleName(QStringLiteral("Close check results"));
  Kestobtn1->setColor(clBtnFace);
  Kestobtn1->setColor_light(15263976);
  Kestobtn1->setColor_shadow(9211020);
  Kestobtn1->setBordercolor(clBlack);
  Kestobtn1->setFlat(false);
  Kestobtn1->setRoundededges(false);
  Kestobtn1->setDown(false);
  Kestobtn1->setCheckbox(false);
  Kestobtn1->setDrawFocusrect(true);
  Kestobtn1->setInflateFocusRect(0);
  Kestobtn1->setSpacer(0);
  Kestobtn1->setNoBottomDownBorder(true);
  Kestobtn1->setFont(pixelFont(QStringLiteral("Tahoma"), 11));
  Kestobtn1->setFontColor(clBlack);
  Kestobtn1->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(Kestobtn1);
  erroroutput->hide();
  column->addWidget(erroroutput);

  display = new QWidget(client);
  display->setObjectName(QStringLiteral("display"));
  display->setFixedHeight(kDisplayHeight);
  auto *strip = new QHBoxLayout(display);
  strip->setContentsMargins(0, 0, 0, 0);
  progressbar = new TRQV_progressbar(display);
  progressbar->setObjectName(QStringLiteral("progressbar"));
  progressbar->setAccessibleName(QStringLiteral("load and save progress"));
  progressbar->setSmooth(true);
  progressbar->setElementColor1(clBlue);
  progressbar->setColor1_1(clBtnFace);
  strip->addWidget(progressbar, 2);
  status = new StatusLine(display);
  status->setObjectName(QStringLiteral("status"));
  strip->addWidget(status, 1);
  column->addWidget(display);

  setCentralWidget(client);
  new FocusReturn(this, editor);
  // A choice made in a notice gives the keys back to the text.
  connect(notices, &NoticeBar::choiceMade, editor, [this] { editor->setFocus(); });
  setTabOrder(editor, errlist);
  setTabOrder(errlist, Kestobtn1);
}

namespace {

// One item of a menu: its name, caption, hint and key.
struct MenuItem {
  const char *name;
  const char *caption;
  const char *hint;
  const char *key;
};

QMenu *addMenu(QMenuBar *bar, const char *name, const char *caption) {
  QMenu *menu = bar->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QLatin1String(name));
  return menu;
}

void addSeparator(QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); }

// Items hold window-wide keys, so a key held by the menu never reaches the focused control.
QAction *addItem(QWidget *window, QMenu *menu, const MenuItem &item) {
  QAction *action = menu->addAction(QString::fromLatin1(item.caption));
  action->setObjectName(QLatin1String(item.name));
  action->setStatusTip(QString::fromLatin1(item.hint)); // hints are shown nowhere
  if (*item.key) {
    action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
  }
  return action;
}

} // namespace

void TForm1::createMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  FileMenu = addMenu(bar, "FileMenu", "&File");
  FileNewItem = addItem(this, FileMenu, {"FileNewItem", "&New", "Create a new file", "Ctrl+N"});
  FileOpenItem = addItem(this, FileMenu, {"FileOpenItem", "&Open...", "Open an existing file", "Ctrl+O"});
  FileSaveItem = addItem(this, FileMenu, {"FileSaveItem", "&Save", "Save current file", "Ctrl+S"});
  FileSaveAsItem = addItem(this, FileMenu, {"FileSaveAsItem", "Save &As...", "Save current file under a new name", ""});
  addSeparator(FileMenu, "N1");
  FileExitItem = addItem(this, FileMenu, {"FileExitItem", "E&xit", "Exit this application", "Ctrl+Alt+X"});

  EditMenu = addMenu(bar, "EditMenu", "&Edit");
  Find1 = addItem(this, EditMenu, {"Find1", "Find", "", "Ctrl+F"});
  Findnext1 = addItem(this, EditMenu, {"Findnext1", "Find next", "", "F3"});
  Replace1 = addItem(this, EditMenu, {"Replace1", "Rep&lace...", "", "Ctrl+H"});
  addSeparator(EditMenu, "_");
  EditUndoItem = addItem(this, EditMenu, {"EditUndoItem", "&Undo", "Undo the last action", "Ctrl+Z"});
  redo1 = addItem(this, EditMenu, {"redo1", "&Redo", "Redo the last action", "Ctrl+Y"});
  addSeparator(EditMenu, "N2");
  EditCutItem = addItem(this, EditMenu, {"EditCutItem", "Cu&t", "Delete selected item", "Ctrl+X"});
  EditCopyItem = addItem(this, EditMenu, {"EditCopyItem", "&Copy", "Copy selected item to clipboard", "Ctrl+C"});
  EditPasteItem = addItem(this, EditMenu, {"EditPasteItem", "&Paste", "Paste contents of clipboard", "Ctrl+V"});
  selectall1 = addItem(this, EditMenu, {"selectall1", "select all", "", "Ctrl+A"});
  addSeparator(EditMenu, "N4");
  // The check alone, without writing the table as Save does.
  Syntaxcheck1 = addItem(this, EditMenu, {"Syntaxcheck1", "Syntax chec&k", "", "F7"});

  createCodePageMenu(bar);

  // Its caption is "F1"; Alt+1 opens it, since Alt+F opens File.
  HelpMenu = addMenu(bar, "HelpMenu", "F&1");
  HelpContentsItem = addItem(this, HelpMenu, {"HelpContentsItem", "&Contents", "Display the help contents screen", "Shift+F1"});
  addSeparator(HelpMenu, "N3");
  HelpAboutItem = addItem(this, HelpMenu, {"HelpAboutItem", "&About...", "Show program information", "F1"});
}

// One checkable item per code page, named by its script, in the order of the scripts' names;
// the code page in use is checked.
void TForm1::createCodePageMenu(QMenuBar *bar) {
  CodePageMenu = addMenu(bar, "CodePageMenu", "&Code page");
  auto *group = new QActionGroup(this);
  std::vector<const codepage::CodePage *> pages;
  for (const codepage::Id id : codepage::kAll) pages.push_back(&codepage::CodePage::of(id));
  std::sort(pages.begin(), pages.end(), [](const auto *a, const auto *b) { return a->script() < b->script(); });
  for (const codepage::CodePage *page : pages) {
    QAction *item = CodePageMenu->addAction(codePageCaption(page->id()));
    item->setObjectName(QStringLiteral("CodePage%1").arg(QString::fromUtf8(page->name().substr(page->name().find('-') + 1))));
    item->setCheckable(true);
    item->setChecked(page->id() == codepage::kDefault);
    item->setData(static_cast<int>(page->id()));
    group->addAction(item);
  }
}

void TForm1::createDialogs() {
  FindDialog1 = new TFindDialog(this);
  FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
  ReplaceDialog1 = new TReplaceDialog(this);
  ReplaceDialog1->setObjectName(QStringLiteral("ReplaceDialog1"));
}

void TForm1::connectHandlers() {
  // Every handler runs inside the guard, so an error is reported and the window goes on.
  auto bind = [this](QAction *action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
  };
  bind(FileNewItem, &TForm1::FileNewItemClick);
  bind(openbutton, &TForm1::openbuttonClick);
  bind(FileOpenItem, &TForm1::openbuttonClick);
  bind(savebutton, &TForm1::FileSaveItemClick);
  bind(FileSaveItem, &TForm1::FileSaveItemClick);
  bind(FileSaveAsItem, &TForm1::FileSaveAsItemClick);
  bind(FileExitItem, &TForm1::FileExitItemClick);
  bind(HelpContentsItem, &TForm1::HelpContentsItemClick);
  bind(HelpAboutItem, &TForm1::HelpAboutItemClick);
  bind(undobutton, &TForm1::undobuttonClick);
  bind(EditUndoItem, &TForm1::undobuttonClick);
  bind(redobutton, &TForm1::redobuttonClick);
  bind(redo1, &TForm1::redobuttonClick);
  bind(cut, &TForm1::cutClick);
  bind(EditCutItem, &TForm1::cutClick);
  bind(copy_, &TForm1::copy_Click);
  bind(EditCopyItem, &TForm1::copy_Click);
  bind(paste, &TForm1::pasteClick);
  bind(EditPasteItem, &TForm1::pasteClick);
  bind(selectall1, &TForm1::selectall1Click);
  bind(findbutton, &TForm1::findbuttonClick);
  bind(Find1, &TForm1::findbuttonClick);
  bind(replacebutton, &TForm1::replacebuttonClick);
  bind(Replace1, &TForm1::replacebuttonClick);
  bind(Findnext1, &TForm1::Findnext1Click);
  bind(syncheck, &TForm1::syncheckClick);
  bind(Syntaxcheck1, &TForm1::syncheckClick);

  FindDialog1->OnFind = [this] { guarded(this, [this] { FindDialog1Find(FindDialog1); }); };
  ReplaceDialog1->OnFind = [this] { guarded(this, [this] { FindDialog1Find(ReplaceDialog1); }); };
  ReplaceDialog1->OnReplace = [this] {
    guarded(this, [this] { ReplaceDialog1Replace(ReplaceDialog1); });
  };
  Kestobtn1->OnClick = [this](QObject *) { guarded(this, [this] { Kestobtn1Click(); }); };
  RQV_dragdrop1->onfilesdropped = [this](int numitems, const QStringList &list) {
    guarded(this, [&] { RQV_dragdrop1filesdropped(numitems, list); });
  };
  // A click, the second press of a double click (which takes the focus back into the list) and
  // Enter choose a message: each jumps to its line and gives the editor the focus, so that
  // typing goes on where the caret went.
  for (auto signal : {&QListWidget::itemClicked, &QListWidget::itemDoubleClicked, &QListWidget::itemActivated})
    connect(errlist, signal, this, [this] { guarded(this, [this] { errlistClick(); }); });
  // Keys that move through the list only browse: the caret follows, the focus stays.
  connect(errlist, &QListWidget::currentRowChanged, this, [this] {
    if (errlist->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
      guarded(this, [this] { errlistBrowse(); });
  });
  connect(editor, &TSynEdit::charactersSubstituted, this, &TForm1::editorCharactersSubstituted);
  connect(CodePageMenu, &QMenu::triggered, this, [this](QAction *item) {
    guarded(this, [&] { CodePageItemClick(static_cast<codepage::Id>(item->data().toInt())); });
  });
}
