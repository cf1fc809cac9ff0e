/*
 * Checks the button's properties apart from its exact picture: the default values, how setters
 * affect one another, when each setter causes a paint, and who keeps the popup menu pointer valid.
 * Most tests need only a bare button that is never shown. The refresh test needs a visible window
 * and a subclass that counts paint events, since painting before the setter returns and painting
 * from the event loop can only be told apart there.
 */
#include "Kestobtn.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PaintCountingButton : public TKestobtn {
public:
  using TKestobtn::TKestobtn;
  int paints = 0;

protected:
  void paintEvent(QPaintEvent *e) override {
    ++paints;
    TKestobtn::paintEvent(e);
  }
};

TEST(KestobtnProperties, ConstructionDefaults) {
  TKestobtn b;
  EXPECT_EQ(b.size(), QSize(83, 23));
  EXPECT_EQ(b.sizeHint(), QSize(83, 23));
  EXPECT_EQ(b.Color(), clBtnFace);
  // 232 and 140 in all three channels; the paint tests rely on these greys without setting them.
  EXPECT_EQ(b.Color_light(), 15263976u);
  EXPECT_EQ(b.Color_shadow(), 9211020u);
  EXPECT_EQ(b.Bordercolor(), clBlack);
  EXPECT_EQ(b.FontColor(), clBlack);
  EXPECT_EQ(b.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(b.font().pixelSize(), 11);
  EXPECT_TRUE(b.Enabled());
  EXPECT_TRUE(b.isEnabled());
  EXPECT_TRUE(b.focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(b.NoBottomDownBorder());
  EXPECT_FALSE(b.DrawFocusrect());
  EXPECT_FALSE(b.Down());
  EXPECT_FALSE(b.Checkbox());
  EXPECT_FALSE(b.Flat());
  EXPECT_FALSE(b.Roundededges());
  EXPECT_EQ(b.Spacer(), 0);
  EXPECT_EQ(b.InflateFocusRect(), 0);
  EXPECT_TRUE(b.Caption().isEmpty());
  EXPECT_TRUE(b.Glyph().isNull());
  EXPECT_EQ(b.ClickPopup(), nullptr);
}

// The button keeps its own enabled flag and leaves the widget enabled, so Qt still gives it focus
// and events. QWidget::setEnabled is not virtual, so a call through a QWidget pointer reaches the
// widget's flag instead.
TEST(KestobtnProperties, DisabledButtonStaysAFocusableWidget) {
  TKestobtn b;
  b.setEnabled(false);
  EXPECT_FALSE(b.Enabled());
  EXPECT_TRUE(b.isEnabled());
  EXPECT_TRUE(b.focusPolicy() & Qt::TabFocus);
}

TEST(KestobtnProperties, GlyphSetsSpacerAndColoursReassignIt) {
  TKestobtn b;
  b.setSpacer(5);
  b.setColor(rgbColor(1, 2, 3));
  b.setColor_light(rgbColor(1, 2, 3));
  EXPECT_EQ(b.Spacer(), 5) << "without a glyph the colours leave Spacer alone";
  b.setGlyph(QImage());
  EXPECT_EQ(b.Spacer(), 5) << "an empty glyph leaves Spacer alone";

  QImage glyph(8, 8, QImage::Format_RGB32);
  glyph.fill(Qt::red);
  b.setGlyph(glyph);
  EXPECT_EQ(b.Spacer(), 2);
  // QImage shares its pixels until one side writes, so this fill detaches the local image and the
  // button's stays red.
  glyph.fill(Qt::blue);
  EXPECT_EQ(b.Glyph().pixel(0, 0), QColor(Qt::red).rgb()) << "the button keeps its own copy";

  using Setter = std::function<void(TKestobtn &)>;
  const Setter reassigning[] = {
      [](TKestobtn &x) { x.setColor(rgbColor(9, 9, 9)); },
      [](TKestobtn &x) { x.setColor_light(rgbColor(9, 9, 9)); },
      [](TKestobtn &x) { x.setColor_shadow(rgbColor(9, 9, 9)); },
  };
  for (const Setter &set : reassigning) {
    b.setSpacer(7);
    // The border colour is the exception among the colours: it keeps the 7, while the other three
    // put Spacer back to 2 once there is a glyph.
    b.setBordercolor(rgbColor(9, 9, 9));
    EXPECT_EQ(b.Spacer(), 7);
    set(b);
    EXPECT_EQ(b.Spacer(), 2);
  }
  b.setGlyph(QPixmap());
  EXPECT_TRUE(b.Glyph().isNull());
}

TEST(KestobtnProperties, SettersRefreshAsTheirKindSays) {
  QWidget host;
  host.resize(200, 60);
  PaintCountingButton b(&host);
  host.show();
  // Qt delivers no paint events to a widget that is not visible, so the counts mean nothing before
  // the window is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QApplication::processEvents();

  using Setter = std::function<void(TKestobtn &)>;
  struct Case {
    const char *name;
    Setter set;
  };
  // Paint at once and repaint both draw before the setter returns.
  const Case immediate[] = {
      {"DrawFocusrect", [](TKestobtn &x) { x.setDrawFocusrect(true); }},
      {"Down", [](TKestobtn &x) { x.setDown(true); }},
      {"Checkbox", [](TKestobtn &x) { x.setCheckbox(true); }},
      {"Caption", [](TKestobtn &x) { x.setCaption("close"); }},
      {"Color", [](TKestobtn &x) { x.setColor(rgbColor(5, 5, 5)); }},
      {"Color_light", [](TKestobtn &x) { x.setColor_light(rgbColor(5, 5, 5)); }},
      {"Color_shadow", [](TKestobtn &x) { x.setColor_shadow(rgbColor(5, 5, 5)); }},
      {"Bordercolor", [](TKestobtn &x) { x.setBordercolor(rgbColor(5, 5, 5)); }},
      {"Enabled", [](TKestobtn &x) { x.setEnabled(false); }},
      {"Roundededges", [](TKestobtn &x) { x.setRoundededges(true); }},
      {"Flat", [](TKestobtn &x) { x.setFlat(true); }},
  };
  // No events are processed between the setter and the check, so a paint counted here happened
  // inside the call. Each value differs from the default, so a setter that skips unchanged values
  // would paint as well.
  for (const Case &c : immediate) {
    b.paints = 0;
    c.set(b);
    EXPECT_GE(b.paints, 1) << c.name;
  }
  QMenu menu;
  const Case deferred[] = {
      {"InflateFocusRect", [](TKestobtn &x) { x.setInflateFocusRect(2); }},
      {"NoBottomDownBorder", [](TKestobtn &x) { x.setNoBottomDownBorder(false); }},
      {"Spacer", [](TKestobtn &x) { x.setSpacer(4); }},
      {"Glyph", [](TKestobtn &x) { x.setGlyph(QImage(4, 4, QImage::Format_RGB32)); }},
  };
  for (const Case &c : deferred) {
    // Drains updates still pending from the previous step, which would otherwise be counted for
    // this setter.
    QApplication::processEvents();
    b.paints = 0;
    c.set(b);
    EXPECT_EQ(b.paints, 0) << c.name << " paints at once";
    QApplication::processEvents();
    EXPECT_GE(b.paints, 1) << c.name << " never paints";
  }
  QApplication::processEvents();
  b.paints = 0;
  b.setClickPopup(&menu);
  QApplication::processEvents();
  EXPECT_EQ(b.paints, 0) << "ClickPopup draws nothing";
}

TEST(KestobtnProperties, DestroyedPopupMenuIsForgotten) {
  TKestobtn b;
  auto *menu = new QMenu;
  b.setClickPopup(menu);
  EXPECT_EQ(b.ClickPopup(), menu);
  delete menu;
  // The caller owns the menu. Had the button kept the old address, this would return a dangling
  // pointer.
  EXPECT_EQ(b.ClickPopup(), nullptr);
}

} // namespace
