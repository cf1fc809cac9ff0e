// The button's picture, pixel by pixel, on its own grabbed image.
#include "GdiPixels.h"
#include "Kestobtn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <string>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The fixture never resizes its button, so these have to equal the button's own default size. The
// literals 41 and 11 in the position formulas further down are W / 2 and H / 2 cut to whole
// pixels, and have to change together with these two.
constexpr int W = 83;
constexpr int H = 23;
// Three different channel values, so that a swap of red and blue shows as a wrong pixel.
const QColor kFace(0x40, 0x80, 0xC0);
// The fixture does not set the two greys: they must equal the button's default Color_light and
// Color_shadow, 232 * 0x010101 = 15263976 and 140 * 0x010101 = 9211020.
const QColor kLight(232, 232, 232);
const QColor kShadow(140, 140, 140);
const QColor kBorder(200, 0, 0);
const QRgb kKey = qRgb(255, 0, 255);

// grab() renders a widget that was never shown. Its result is in device pixels, so it is larger
// than W x H on a scaled screen. In Format_RGB32, pixel() reports opaque values that compare
// directly with QColor::rgb().
QImage shot(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A 16 x 16 glyph: key-colour ground, a blue square, and the key colour again at its centre.
QImage makeGlyph() {
  QImage g(16, 16, QImage::Format_RGB32);
  g.fill(kKey);
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) g.setPixel(x, y, qRgb(0, 0, 255));
  g.setPixel(8, 8, kKey);
  return g;
}

// The event is sent by hand because a window that is not shown gets no real keyboard focus. The
// button therefore has to take its focus state from the events, not from hasFocus().
void giveFocus(QWidget &w) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&w, &in);
}

::testing::AssertionResult sameRegion(const QImage &actual, const QImage &expected, QRect region) {
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return ::testing::AssertionFailure()
               << "first difference at (" << x << "," << y << "): " << std::hex
               << actual.pixel(x, y) << " instead of " << expected.pixel(x, y);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameImage(const QImage &actual, const QImage &expected) {
  // Comes first because sameRegion reads both images at the same coordinates without a bounds
  // check.
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "size differs";
  return sameRegion(actual, expected, actual.rect());
}

class KestobtnPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    button.setColor(rgbColor(kFace.red(), kFace.green(), kFace.blue()));
    button.setBordercolor(rgbColor(kBorder.red(), kBorder.green(), kBorder.blue()));
  }
  TKestobtn button;
};

enum class Role { Face, Border, Light, Shadow };

struct Stroke {
  int x0, y0, x1, y1; // inclusive
  Role role;
};

QColor colourOf(Role role) {
  switch (role) {
  case Role::Face: return kFace;
  case Role::Border: return kBorder;
  case Role::Light: return kLight;
  case Role::Shadow: return kShadow;
  }
  return {};
}

// Strokes are painted in list order and later ones overwrite earlier ones. That is why kCorners
// has to follow kRing or a flat frame in join(): it puts the face colour back on the four corner
// pixels.
QImage picture(const std::vector<Stroke> &runs) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(kFace);
  for (const Stroke &r : runs)
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) img.setPixel(x, y, colourOf(r.role).rgb());
  return img;
}

const std::vector<Stroke> kRing = {{0, 0, W - 1, 0, Role::Border}, {0, H - 1, W - 1, H - 1, Role::Border},
                                {0, 1, 0, H - 2, Role::Border}, {W - 1, 1, W - 1, H - 2, Role::Border}};
const std::vector<Stroke> kCorners = {{0, 0, 0, 0, Role::Face}, {W - 1, 0, W - 1, 0, Role::Face},
                                   {0, H - 1, 0, H - 1, Role::Face}, {W - 1, H - 1, W - 1, H - 1, Role::Face}};

std::vector<Stroke> join(std::vector<std::vector<Stroke>> parts) {
  std::vector<Stroke> all;
  for (auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The light and shadow lines leave two pixels between them in the face colour. The top line ends
// at x = 80 and the right one starts at y = 2, so (81,1) is free; in the same way (1,21) is free
// at the bottom left.
const std::vector<Stroke> kInnerUp = {{1, 1, W - 3, 1, Role::Light}, {1, 2, 1, H - 3, Role::Light},
                                    {W - 2, 2, W - 2, H - 2, Role::Shadow}, {2, H - 2, W - 3, H - 2, Role::Shadow}};

TEST_F(KestobtnPaintTest, FramesInEveryState) {
  const std::vector<Stroke> &innerUp = kInnerUp;
  const std::vector<Stroke> innerDownTopLeft = {{1, 1, W - 3, 1, Role::Shadow}, {1, 2, 1, H - 3, Role::Shadow}};
  const std::vector<Stroke> innerDownBottomRight = {{W - 2, 2, W - 2, H - 2, Role::Light},
                                                 {2, H - 2, W - 3, H - 2, Role::Light}};
  // A flat frame has no border ring and lies on the outermost pixels. Unlike the 3D edge it leaves
  // no gap: the top right pixel belongs to the shadow and the bottom left one to the light.
  const std::vector<Stroke> flatUp = {{0, 0, W - 2, 0, Role::Light}, {0, 1, 0, H - 1, Role::Light},
                                   {W - 1, 0, W - 1, H - 2, Role::Shadow}, {1, H - 1, W - 1, H - 1, Role::Shadow}};
  const std::vector<Stroke> flatDown = {{0, 0, W - 2, 0, Role::Shadow}, {0, 1, 0, H - 1, Role::Shadow},
                                     {W - 1, 0, W - 1, H - 2, Role::Light}, {1, H - 1, W - 1, H - 1, Role::Light}};
  struct Case {
    const char *what;
    bool flat, down, noBottomDownBorder, rounded;
    std::vector<Stroke> expected;
  };
  // NoBottomDownBorder matters in just one combination, 3D and down, where true drops the light
  // lines at the right and bottom. The cases with the other value in the up and flat states pin
  // down that it has no effect there.
  const std::vector<Case> cases = {
      {"3D up", false, false, true, false, join({kRing, innerUp})},
      {"3D down", false, true, true, false, join({kRing, innerDownTopLeft})},
      {"3D down, full border", false, true, false, false, join({kRing, innerDownTopLeft, innerDownBottomRight})},
      {"3D up, full border setting unused", false, false, false, false, join({kRing, innerUp})},
      {"flat up", true, false, true, false, flatUp},
      {"flat down", true, true, false, false, flatDown},
      {"3D up, rounded", false, false, true, true, join({kRing, innerUp, kCorners})},
      {"flat down, rounded", true, true, true, true, join({flatDown, kCorners})},
  };
  // One button serves all cases, so each pass sets all four properties and nothing is left over
  // from the case before.
  for (const Case &c : cases) {
    button.setFlat(c.flat);
    button.setDown(c.down);
    button.setNoBottomDownBorder(c.noBottomDownBorder);
    button.setRoundededges(c.rounded);
    EXPECT_TRUE(sameImage(shot(button), picture(c.expected))) << c.what;
  }
}

TEST_F(KestobtnPaintTest, FocusRectangleIsDottedInvertedAndGrownByInflateFocusRect) {
  button.setDrawFocusrect(true);
  giveFocus(button);
  for (const int inflate : {0, -3, 3}) {
    button.setInflateFocusRect(inflate);
    button.setDrawFocusrect(false);
    // The base picture comes from the button itself with the rectangle switched off, so the dots
    // are checked against whatever lies beneath them, which is the border ring at inflate 3 and
    // plain face otherwise.
    QImage expected = shot(button);
    button.setDrawFocusrect(true);
    // r and b are exclusive. Inflate 0 gives columns 3 to 79 and rows 3 to 19, -3 gives 6 to 76
    // and 6 to 16, and 3 gives the whole control, 0 to 82 and 0 to 22.
    const int l = 3 - inflate, t = 3 - inflate, r = W - 3 + inflate, b = H - 3 + inflate;
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) {
        const bool outline = x == l || x == r - 1 || y == t || y == b - 1;
        // Dots sit where the distance from the top left corner is even. The XOR flips the three
        // colour channels and keeps alpha: the face 4080C0 becomes BF7F3F.
        if (outline && (x - l + y - t) % 2 == 0) expected.setPixel(x, y, expected.pixel(x, y) ^ 0x00FFFFFFu);
      }
    }
    const QImage actual = shot(button);
    EXPECT_TRUE(sameImage(actual, expected)) << "InflateFocusRect " << inflate;
    // The corner has distance 0, which is even, so it must carry a dot and differ from the
    // undotted colour there.
    EXPECT_NE(actual.pixel(l, t), QColor(inflate == 3 ? kBorder : kFace).rgb()) << inflate;
  }
}

TEST_F(KestobtnPaintTest, FocusRectangleNeedsFocusDrawFocusrectAndEnabled) {
  // The button has neither caption nor glyph, so being disabled changes nothing else in the
  // picture and this one grab can serve as the reference for every step.
  const QImage plain = shot(button);
  button.setDrawFocusrect(true);
  EXPECT_TRUE(sameImage(shot(button), plain)) << "no focus";
  giveFocus(button);
  EXPECT_FALSE(sameImage(shot(button), plain)) << "focused";
  button.setDrawFocusrect(false);
  EXPECT_TRUE(sameImage(shot(button), plain)) << "DrawFocusrect off";
  button.setDrawFocusrect(true);
  button.setEnabled(false);
  EXPECT_TRUE(sameImage(shot(button), plain)) << "disabled";
  button.setEnabled(true);
  EXPECT_FALSE(sameImage(shot(button), plain)) << "enabled again";
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&button, &out);
  EXPECT_TRUE(sameImage(shot(button), plain)) << "focus lost";
}

// What the caption and glyph should look like inside the frame, drawn independently.
QImage contents(const TKestobtn &b, QPoint caption, QColor ink, QPoint glyphAt, const QImage &glyph) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(kFace);
  if (!b.Caption().isEmpty()) {
    QPainter p(&img);
    p.setFont(b.font());
    p.setPen(ink);
    // The point passed in is the top left of the text, while drawText wants the baseline, hence
    // the added ascent.
    p.drawText(caption.x(), caption.y() + QFontMetrics(b.font()).ascent(), b.Caption());
  }
  if (!glyph.isNull()) gdi::copyWithKeyColour(img, glyphAt, glyph, glyph.pixel(0, 0), kFace.rgb());
  return img;
}

// Columns 2 to 80 and rows 2 to 20: the border ring and the inner edge are left out, since
// contents() draws no frame.
const QRect kInside(2, 2, W - 4, H - 4);

TEST_F(KestobtnPaintTest, CaptionAloneIsCentredWithTruncatingDivision) {
  for (const QString &caption : {QStringLiteral("close"), QStringLiteral("Cancel"), QStringLiteral("W")}) {
    for (const int spacer : {0, 3}) {
      button.setCaption(caption);
      button.setSpacer(spacer);
      const QFontMetrics fm(button.font());
      const int tw = fm.horizontalAdvance(caption);
      // Halves are cut before they are subtracted: a caption 25 wide starts at 41 - 12 = 29, and
      // at 32 with spacer 3. The pressed look moves it one pixel right and down.
      const QPoint at(41 - tw / 2 + spacer, 11 - fm.height() / 2);
      EXPECT_TRUE(sameRegion(shot(button), contents(button, at, Qt::black, {}, {}), kInside))
          << caption.toStdString() << " spacer " << spacer;
      button.setDown(true);
      EXPECT_TRUE(sameRegion(shot(button), contents(button, at + QPoint(1, 1), Qt::black, {}, {}), kInside))
          << caption.toStdString() << " down";
      button.setDown(false);
    }
  }
}

TEST_F(KestobtnPaintTest, GlyphAndCaptionAreCentredAsOneGroup) {
  // Find captions whose width makes (16 - tw) / 2 a negative odd case and an even case.
  const QImage glyph = makeGlyph();
  button.setGlyph(glyph);
  // The bare 2 in both positions below is this spacer, which the button sets by itself when it
  // gets a glyph.
  ASSERT_EQ(button.Spacer(), 2);
  bool sawNegativeOdd = false;
  for (const QString &caption : {QStringLiteral("close"), QStringLiteral("closed"), QStringLiteral("Cancel"),
                                 QStringLiteral("OK"), QStringLiteral("i"), QStringLiteral("Apply all")}) {
    button.setCaption(caption);
    const QFontMetrics fm(button.font());
    const int tw = fm.horizontalAdvance(caption);
    // (16 - tw) / 2 truncates toward zero: for tw = 31 it is -7, not -8.
    const int half = tw > 16 ? -((tw - 16) / 2) : (16 - tw) / 2;
    const QPoint text(half + 41 + 2, 11 - fm.height() / 2);
    // For tw = 31 the glyph starts at 41 - 23 - 2 = 16 and ends at 31, and the text starts at -7 +
    // 41 + 2 = 36. The gap of 4 is the spacer counted once on either side.
    const QPoint glyphAt(41 - (16 + tw) / 2 - 2, 11 - 8);
    // Only a caption wider than the glyph by an odd amount tells truncation from rounding down.
    // Widths depend on the installed font, so the test records whether one came up instead of
    // assuming it.
    sawNegativeOdd |= tw > 16 && (tw - 16) % 2 == 1;
    EXPECT_TRUE(sameRegion(shot(button), contents(button, text, Qt::black, glyphAt, glyph), kInside))
        << caption.toStdString() << " tw " << tw;
  }
  EXPECT_TRUE(sawNegativeOdd) << "no caption exercised the truncation of a negative odd difference";
}

TEST_F(KestobtnPaintTest, GlyphTopLeftColourIsTransparentEverywhere) {
  button.setGlyph(makeGlyph());
  const QImage img = shot(button);
  // The group formula with a text width of 0, which puts the glyph at (31,3). The square covers
  // glyph pixels 3 to 12, so the last two checks below are its opposite corners.
  const int gx = 41 - 16 / 2 - 2, gy = 11 - 8;
  EXPECT_EQ(img.pixel(gx, gy), kFace.rgb());
  EXPECT_EQ(img.pixel(gx + 8, gy + 8), kFace.rgb()); // inside the square
  EXPECT_EQ(img.pixel(gx + 3, gy + 3), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(gx + 12, gy + 12), qRgb(0, 0, 255));
}

TEST_F(KestobtnPaintTest, DisabledLookEngravesTheCaptionAndGreysTheGlyph) {
  button.setFontColor(rgbColor(255, 0, 0));
  button.setCaption(QStringLiteral("close"));
  button.setEnabled(false);
  const QFontMetrics fm(button.font());
  const QPoint at(41 - fm.horizontalAdvance("close") / 2, 11 - fm.height() / 2);
  // The red font colour set above must not appear: the disabled caption is the shadow colour with
  // a highlight copy one pixel right and down. The copy is drawn second and wins where the two
  // overlap.
  QImage expected = contents(button, at, toQColor(clBtnShadow), {}, {});
  {
    QPainter p(&expected);
    p.setFont(button.font());
    p.setPen(toQColor(clBtnHighlight));
    p.drawText(at.x() + 1, at.y() + 1 + fm.ascent(), QStringLiteral("close"));
  }
  EXPECT_TRUE(sameRegion(shot(button), expected, kInside));

  // Without a caption the glyph stands alone in the centre and no engraved text can cover the
  // pixels read below.
  button.setCaption(QString());
  QImage glyph(4, 1, QImage::Format_RGB32);
  glyph.setPixel(0, 0, qRgb(255, 255, 255)); // the key colour, grey 255
  glyph.setPixel(1, 0, qRgb(0, 5, 5));
  glyph.setPixel(2, 0, qRgb(0, 50, 0));
  glyph.setPixel(3, 0, qRgb(0, 44, 14));
  button.setGlyph(glyph);
  const QImage img = shot(button);
  // The glyph is one row high and 1 / 2 is 0, so it lies on row 11 itself, starting at column 37.
  const int gx = 41 - 4 / 2 - 2, gy = 11;
  EXPECT_EQ(img.pixel(gx, gy), kFace.rgb());
  EXPECT_EQ(img.pixel(gx + 1, gy), qRgb(3, 3, 3));
  EXPECT_EQ(img.pixel(gx + 2, gy), qRgb(29, 29, 29));
  EXPECT_EQ(img.pixel(gx + 3, gy), qRgb(28, 28, 28));
  EXPECT_EQ(button.Glyph().pixel(1, 0), qRgb(0, 5, 5)) << "the glyph itself is never changed";
}

// On a screen that scales (the suite runs this test again with QT_SCALE_FACTOR 1.5 and 2),
// every control pixel of the frame is the block of device pixels whose centres it covers, the
// focus dots are the even squares of gdi::drawFocusRect (GdiPixelsTest) and the caption is drawn
// at the device resolution, not enlarged.
TEST_F(KestobtnPaintTest, SharpAtTheScreenScale) {
  const qreal ratio = button.devicePixelRatioF();
  // Without this check a run whose scale factor was not picked up would pass at ratio 1 and prove
  // nothing about scaling.
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    ASSERT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
  }
  button.setCaption(QStringLiteral("close"));
  button.setDrawFocusrect(true);
  giveFocus(button);
  const QImage actual = shot(button);
  ASSERT_EQ(actual.size(), (QSizeF(W, H) * ratio).toSize());

  const QImage control = picture(join({kRing, kInnerUp}));
  QImage expected(actual.size(), QImage::Format_RGB32);
  for (int dy = 0; dy < expected.height(); ++dy)
    for (int dx = 0; dx < expected.width(); ++dx) {
      // Maps the centre of a device pixel back to the control. At 1.5, device columns 0, 1 and 2
      // give 0.33, 1 and 1.67, so control column 0 gets one device column and column 1 gets two.
      // The size 124.5 rounds up to 125, and the centre of the last column gives 83, which the
      // clamp brings back to 82.
      const QPoint covering(std::min(W - 1, int((dx + 0.5) / ratio)), std::min(H - 1, int((dy + 0.5) / ratio)));
      expected.setPixel(dx, dy, control.pixel(covering));
    }
  // Set only after the device pixels are filled: from here on QPainter takes control coordinates
  // and draws the text at full device resolution.
  expected.setDevicePixelRatio(ratio);
  gdi::drawFocusRect(expected, {3, 3, W - 3, H - 3});
  {
    QPainter p(&expected);
    p.setFont(button.font());
    p.setPen(Qt::black);
    const QFontMetrics fm(button.font());
    p.drawText(41 - fm.horizontalAdvance("close") / 2, 11 - fm.height() / 2 + fm.ascent(), "close");
  }
  // The last device column or row may stand half outside the control; it is not compared.
  const QRect whole(0, 0, int(W * ratio), int(H * ratio));
  EXPECT_TRUE(sameRegion(actual, expected, whole)) << "ratio " << ratio;
}

// The device pixels where two pictures differ, as a bounding box; empty when they are equal.
QRect differences(const QImage &a, const QImage &b) {
  // A default QRect is empty, and uniting it with the first differing pixel gives just that pixel.
  // Both images must have the same size.
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// The panel's close button as the window has it (34 x 62, "Tahoma" 11 px, which no font the
// package depends on is) with its caption in each family that stands in: the caption never
// reaches the dotted outline, pressed or not. The suite runs this again at 1.5 and 2.
TEST(KestobtnCaption, FitsInsideTheFocusRectangle) {
  for (const char *family : {"Tahoma", "DejaVu Sans", "FreeSans", "Liberation Sans"}) {
    for (const bool down : {false, true}) {
      SCOPED_TRACE(std::string(family) + (down ? ", pressed" : ""));
      TKestobtn button;
      button.resize(34, 62);
      QFont font(QString::fromLatin1(family));
      font.setPixelSize(11);
      button.setFont(font);
      button.setDown(down);
      button.setDrawFocusrect(true);
      // Three grabs in this order isolate the parts: the first two differ only by the dots, and
      // the last two only by the caption. Down is set before the first one, so the pressed frame
      // cancels out.
      const QImage plain = shot(button);
      giveFocus(button);
      const QImage dotted = shot(button);
      button.setCaption(QStringLiteral("close"));
      const QRect outline = differences(plain, dotted);
      const QRect ink = differences(dotted, shot(button));
      // An empty ink box would mean that no caption was drawn and there is nothing to judge.
      ASSERT_FALSE(ink.isEmpty());
      // The side of one dot in device pixels, 2 at a ratio of 1.5. The outline shrinks by that
      // much on each side, so ink that merely touches a dot already fails.
      const int dot = std::max(1, int(std::lround(button.devicePixelRatioF())));
      const QRect inside = outline.adjusted(dot, dot, -dot, -dot);
      EXPECT_TRUE(inside.contains(ink)) << "ink " << ink.left() << ".." << ink.right() << " x " << ink.top() << ".."
                                        << ink.bottom() << ", inside the dots " << inside.left() << ".."
                                        << inside.right() << " x " << inside.top() << ".." << inside.bottom();
    }
  }
}

TEST_F(KestobtnPaintTest, DefaultButtonPaintsInTheSchemeFaceWithItsDefaultFrame) {
  // A button of its own, because SetUp has already recoloured the fixture's.
  TKestobtn plain;
  const QImage img = shot(plain);
  EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(1, 1), qRgb(232, 232, 232));
  EXPECT_EQ(img.pixel(W - 2, H - 2), qRgb(140, 140, 140));
  EXPECT_EQ(img.pixel(W / 2, H / 2), toQColor(clBtnFace).rgb());
}

} // namespace
