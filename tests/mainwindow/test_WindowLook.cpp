// How the window presents itself: its title, where its file dialogs start and what they offer,
// its pictures and caption on a dark desktop, and what a screen reader learns of its plain parts.

#include "WindowFixture.h"

#include "Contrast.h"
#include "ScreenFit.h"
#include "TColor.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMap>
#include <QPalette>
#include <QTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <string>

namespace {

// A dark desktop's colours for the time of a test.
class DarkPalette {
public:
  DarkPalette() : m_saved(QApplication::palette()) {
    QPalette dark;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      dark.setColor(role, QColor(45, 45, 48));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Light, QColor(80, 80, 85));
    dark.setColor(QPalette::Dark, QColor(25, 25, 27));
    QApplication::setPalette(dark);
  }
  ~DarkPalette() { QApplication::setPalette(m_saved); }
  DarkPalette(const DarkPalette &) = delete;
  DarkPalette &operator=(const DarkPalette &) = delete;

private:
  QPalette m_saved;
};

// The colour that covers most of `image`'s pixels in `area` (the face), and the one that covers
// most of the rest (the ink of a picture's strokes: their solid pixels, not their smoothed edges).
std::pair<QColor, QColor> faceAndInk(const QImage &image, const QRect &area) {
  QMap<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb face = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(face)) face = it.key();
  counts.remove(face);
  QRgb ink = face;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(ink)) ink = it.key();
  return {QColor(face), QColor(ink)};
}

// The pixel of `area` that stands out most from `face`: the solid colour of a caption's letters,
// whose smoothed edges are mixtures of it and the face.
QColor strongestInk(const QImage &image, const QRect &area, const QColor &face) {
  QColor strongest = face;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (contrast::ratio(QColor(image.pixel(x, y)), face) > contrast::ratio(strongest, face))
        strongest = QColor(image.pixel(x, y));
  return strongest;
}

} // namespace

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
  const auto titleBecomes = [](const TForm1 &window, const QString &title) {
    return waitUntil([&] { return window.windowTitle() == title; }) ? testing::AssertionSuccess()
                                                                     : testing::AssertionFailure()
                                                                           << window.windowTitle().toStdString();
  };
  EXPECT_EQ(form->windowTitle(), program);
  form->openfile(writeTable("first.jmq", {"[A] a"}));
  EXPECT_TRUE(titleBecomes(*form, "first.jmq" + dash + program));
  // One typed letter is one change, whose undo step is recorded after the lines tell of it.
  edit("x");
  EXPECT_TRUE(titleBecomes(*form, "*first.jmq" + dash + program));
  action("EditUndoItem")->trigger();
  EXPECT_TRUE(titleBecomes(*form, "first.jmq" + dash + program));
  action("redo1")->trigger();
  EXPECT_TRUE(titleBecomes(*form, "*first.jmq" + dash + program));
  action("EditUndoItem")->trigger();
  edit("[B] b\n");
  action("FileSaveItem")->trigger();
  EXPECT_TRUE(titleBecomes(*form, "first.jmq" + dash + program));
  saveAnswer = path("renamed");
  action("FileSaveAsItem")->trigger();
  EXPECT_TRUE(titleBecomes(*form, "renamed.jmq" + dash + program));

  // A table named without the extension keeps its name.
  const auto second = makeWindow();
  second->openfile(writeTable("second", {"[A] a"}));
  EXPECT_TRUE(titleBecomes(*second, "second" + dash + program));

  action("FileNewItem")->trigger();
  EXPECT_TRUE(titleBecomes(*form, program));
}

// On a dark desktop the undo and redo arrows (dark blue, made for a light face) and the close
// caption (stored black) are drawn so that they stand out from the face; on the light face every
// pixel is as before.
TEST_F(WindowLook, ArrowsAndCloseCaptionStandOutOnADarkFace) {
  // The close button's face inside its frame; the arrows' 16 x 16 pictures on their buttons.
  const QRect picture(3, 3, 17, 17);
  const auto looks = [](TForm1 &window) {
    componentOf<QWidget>(window, "erroroutput")->show();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::map<std::string, QImage> shots;
    for (const char *name : {"undobutton", "redobutton", "Kestobtn1"})
      shots[name] = componentOf<QWidget>(window, name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shots;
  };
  auto light = looks(*form);
  const QRect closeInside(2, 2, light["Kestobtn1"].width() - 4, light["Kestobtn1"].height() - 4);
  const QColor arrowBlue(20, 60, 160);
  EXPECT_EQ(faceAndInk(light["undobutton"], picture).second, arrowBlue);
  EXPECT_EQ(faceAndInk(light["redobutton"], picture).second, arrowBlue);
  // Black as stored, smoothed: the caption's darkest pixels are a dark neutral grey.
  const QColor lightCaption = strongestInk(light["Kestobtn1"], closeInside, toQColor(clBtnFace));
  EXPECT_TRUE(lightCaption.red() == lightCaption.green() && lightCaption.green() == lightCaption.blue() &&
              lightCaption.red() < 40)
      << lightCaption.name().toStdString();

  // A window started on a dark desktop.
  const DarkPalette dark;
  const auto darkWindow = makeWindow();
  auto shots = looks(*darkWindow);
  for (const char *name : {"undobutton", "redobutton"}) {
    const auto [face, ink] = faceAndInk(shots[name], picture);
    EXPECT_LT(face.lightness(), 80) << name << " on " << face.name().toStdString();
    EXPECT_GE(contrast::ratio(face, ink), contrast::kPicture)
        << name << ": " << ink.name().toStdString() << " on " << face.name().toStdString();
  }
  const QColor face = toQColor(clBtnFace);
  const QColor ink = strongestInk(shots["Kestobtn1"], closeInside, face);
  EXPECT_GE(contrast::ratio(face, ink), contrast::kText) << ink.name().toStdString();
}

// A screen reader hears the toolbar's separators as separators, and each scroll bar and the
// progress bar by a name of its own.
TEST_F(WindowLook, SeparatorsScrollBarsAndProgressAreExposed) {
  for (const char *name : {"ToolbarSep971", "ToolbarSep972", "ToolbarSep973"}) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(component<QWidget>(name));
    ASSERT_NE(iface, nullptr) << name;
    EXPECT_EQ(iface->role(), QAccessible::Separator) << name;
  }
  QStringList names;
  for (QAbstractScrollArea *area : {static_cast<QAbstractScrollArea *>(editor()), static_cast<QAbstractScrollArea *>(errlist())}) {
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
      QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
      ASSERT_NE(iface, nullptr);
      EXPECT_EQ(iface->role(), QAccessible::ScrollBar);
      names << iface->text(QAccessible::Name);
    }
  }
  EXPECT_EQ(names, QStringList({"entry lines, vertical", "entry lines, horizontal", "check results, vertical",
                                "check results, horizontal"}));
  QAccessibleInterface *progress = QAccessible::queryAccessibleInterface(component<QWidget>("progressbar"));
  EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
  EXPECT_EQ(progress->text(QAccessible::Name), "load and save progress");
}

// The red of the scissors' rings and of Replace's bars (all that tells Replace from Find) stands
// out from the face on a light and on a dark desktop.
TEST_F(WindowLook, RedPartsStandOutOnEveryFace) {
  const QRect picture(3, 3, 17, 17);
  // The reddest solid pixel's contrast with the face.
  const auto redContrast = [&](TForm1 &window, const char *name) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = componentOf<QWidget>(window, name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor face = faceAndInk(shot, picture).first;
    double best = 1;
    for (int y = picture.top(); y <= picture.bottom(); ++y)
      for (int x = picture.left(); x <= picture.right(); ++x) {
        const QColor c(shot.pixel(x, y));
        if (c.red() - std::max(c.green(), c.blue()) > 60) best = std::max(best, contrast::ratio(c, face));
      }
    return best;
  };
  for (const char *name : {"cut", "replacebutton"}) {
    SCOPED_TRACE(name);
    EXPECT_GE(redContrast(*form, name), contrast::kPicture);
    const DarkPalette dark;
    const auto darkWindow = makeWindow();
    EXPECT_GE(redContrast(*darkWindow, name), contrast::kPicture);
  }
}

// The current message's mark stands out from the list's face by 3:1 on a light and a dark
// desktop, also where the desktop's selection colour is close to the face.
TEST_F(WindowLook, CurrentMessageMarkStandsOut) {
  const auto markContrast = [](TForm1 &window) {
    QListWidget *list = componentOf<QListWidget>(window, "errlist");
    const QPalette pal = list->palette();
    return contrast::ratio(pal.color(QPalette::Active, QPalette::Highlight), pal.color(QPalette::Active, QPalette::Base));
  };
  EXPECT_GE(markContrast(*form), contrast::kPicture);
  {
    const DarkPalette dark;
    EXPECT_GE(markContrast(*makeWindow()), contrast::kPicture);
  }
  // A desktop whose selection is a pale blue on white.
  QPalette pale = QApplication::palette();
  const QPalette saved = pale;
  pale.setColor(QPalette::Base, Qt::white);
  pale.setColor(QPalette::Highlight, QColor(0xB1, 0xC9, 0xD8));
  QApplication::setPalette(pale);
  const auto window = makeWindow();
  QApplication::setPalette(saved);
  EXPECT_GE(markContrast(*window), contrast::kPicture);
}

// The window fits the part of the screen windows may take, whatever the scale makes of it.
TEST(ScreenFit, TheWindowFitsTheAvailableArea) {
  const QRect area(0, 30, 640, 370); // a 1280 x 800 screen at scale 2, less a panel
  struct Case {
    QRect wanted;
    QRect fitted;
  } cases[] = {
      {{233, 123, 644, 340}, {0, 60, 640, 340}},  // too wide: as wide as the area, moved in
      {{233, 123, 300, 340}, {233, 60, 300, 340}}, // moved up to show its bottom
      {{10, 40, 300, 200}, {10, 40, 300, 200}},    // fits: as it was
      {{-50, 0, 900, 900}, {0, 30, 640, 370}},
  };
  for (const Case &c : cases) EXPECT_EQ(fittedInto(c.wanted, area), c.fitted);
  EXPECT_EQ(fittedInto(QRect(5, 5, 20, 20), QRect()), QRect(5, 5, 20, 20));

  // The window manager's frame (a title bar and 1-pixel borders) fits too: the inside gives
  // way to it.
  const QMargins frame(1, 20, 1, 1);
  const Case framed[] = {
      {{233, 123, 644, 340}, {1, 59, 638, 340}}, // too wide with its borders: narrower, moved in
      {{0, 30, 300, 200}, {1, 50, 300, 200}},     // its frame was off the area's corner
      {{10, 60, 300, 200}, {10, 60, 300, 200}},   // fits with its frame: as it was
      {{0, 30, 640, 370}, {1, 50, 638, 349}},
  };
  for (const Case &c : framed) {
    EXPECT_EQ(fittedInto(c.wanted, frame, area), c.fitted);
    EXPECT_TRUE(area.contains(c.fitted.marginsAdded(frame)));
  }
}

// Help > Contents (Shift+F1) opens a read-only text named for what it is, which takes the keys
// with a caret that the arrow keys move.
TEST_F(WindowLook, HelpIsAReadOnlyTextWithACaret) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(action("HelpContentsItem")->shortcut(), QKeySequence("Shift+F1"));
  action("HelpContentsItem")->trigger();
  auto *text = form->findChild<QTextEdit *>("helpText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->window()->focusWidget(), text);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), "jmq editor help");
  EXPECT_EQ(iface->role(), QAccessible::EditableText) << "a text with a caret, not a label";
  EXPECT_TRUE(iface->state().readOnly);
  const int before = text->textCursor().position();
  QTest::keyClick(text, Qt::Key_Down);
  EXPECT_GT(text->textCursor().position(), before);
  text->window()->close();
}
