// How the window presents itself: its title, where its file dialogs start and what they offer,
// its pictures and caption on a dark desktop, and what a screen reader learns of its plain parts.

#include "WindowFixture.h"

#include "Contrast.h"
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
