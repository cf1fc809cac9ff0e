/*
 * Checks the full stop added to messages, the conversion of colour numbers to QColor, and the find
 * and replace dialogs. The dialogs are never shown: the tests fill in their child widgets, click
 * buttons and read the result back through the callbacks and Options(). Boxes and radio buttons
 * are found by type and position, so a change in their order changes what a test sets. Widgets and
 * the palette need the application object to exist first.
 */
#include "ErrorReport.h"
#include "FindDialogs.h"
#include "TColor.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace ctl;

// Only the last character counts: ')' is 0x29, below '.' at 0x2E, and gets nothing, while '/' at
// 0x2F gets a stop. Empty text stays empty.
TEST(ErrorReport, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"Cannot open file a.jmq", "Cannot open file a.jmq."},
      {"ends in a stop.", "ends in a stop."},
      {"ends in a blank ", "ends in a blank "},
      {"ends in a comma,", "ends in a comma,"},   // ',' sorts before '.'
      {"List index out of bounds (-1)", "List index out of bounds (-1)"},
      {"ends in a slash/", "ends in a slash/."}, // '/' sorts after '.'
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(withFullStop(c.in), QString(c.out)) << c.in;
}

TEST(TColor, RgbAndSchemeColours) {
  // 15263976 is 0xE8E8E8, three equal bytes of 232, so it cannot show a swap of red and blue; the
  // next two checks can.
  EXPECT_EQ(toQColor(15263976), QColor(232, 232, 232));
  EXPECT_EQ(toQColor(clBlue), QColor(0, 0, 255));
  EXPECT_EQ(toQColor(rgbColor(1, 2, 3)), QColor(1, 2, 3));
  // Scheme colours are compared with the current palette, since their values depend on the
  // platform's style.
  EXPECT_EQ(toQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(toQColor(clHighlight), QGuiApplication::palette().color(QPalette::Highlight));
}

TEST(FindDialog, ButtonPressesWriteBoxesDirectionAndButtonIntoOptions) {
  TFindDialog d;
  EXPECT_EQ(d.Options(), TFindOptions(frDown));
  int finds = 0;
  d.OnFind = [&] { ++finds; };
  d.findChild<QLineEdit *>()->setText("abc");
  const auto boxes = d.findChildren<QCheckBox *>();
  ASSERT_EQ(boxes.size(), 2);
  boxes[1]->setChecked(true); // match case
  const auto radios = d.findChildren<QRadioButton *>();
  ASSERT_EQ(radios.size(), 2);
  radios[0]->setChecked(true); // up
  // click() runs the handler before it returns, so the results can be read at once.
  d.findNextButton()->click();
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(d.FindText(), "abc");
  EXPECT_EQ(d.Options(), TFindOptions(frMatchCase | frFindNext));

  boxes[0]->setChecked(true); // whole word
  boxes[1]->setChecked(false);
  radios[1]->setChecked(true); // down
  d.findNextButton()->click();
  // The whole set is compared, so frMatchCase left over from the first press would fail here.
  EXPECT_EQ(d.Options(), TFindOptions(frDown | frWholeWord | frFindNext));
}

TEST(FindDialog, TextsHoldAtMost255Characters) {
  TReplaceDialog d;
  d.setFindText(QString(300, 'x'));
  d.setReplaceText(QString(300, 'y'));
  EXPECT_EQ(d.FindText().size(), 255);
  EXPECT_EQ(d.ReplaceText().size(), 255);
}

TEST(ReplaceDialog, AlwaysSearchesDownAndTellsWhichButtonWasPressed) {
  TReplaceDialog d;
  EXPECT_TRUE(d.findChildren<QRadioButton *>().isEmpty());
  std::vector<TFindOptions> seen;
  int finds = 0;
  d.OnFind = [&] { ++finds; };
  // The options are copied during the callback because the next press overwrites the button's
  // flag.
  d.OnReplace = [&] { seen.push_back(d.Options()); };
  d.replaceButton()->click();
  d.replaceAllButton()->click();
  d.findNextButton()->click();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], TFindOptions(frDown | frReplace));
  EXPECT_EQ(seen[1], TFindOptions(frDown | frReplaceAll));
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(d.Options(), TFindOptions(frDown | frFindNext));
}

TEST(FindDialog, OptionsSetFromOutsideShowInTheBoxes) {
  TFindDialog d;
  // This replaces the whole set, so the frDown a new dialog starts with is gone too.
  d.setOptions(frWholeWord);
  const auto boxes = d.findChildren<QCheckBox *>();
  EXPECT_TRUE(boxes[0]->isChecked());
  EXPECT_FALSE(boxes[1]->isChecked());
  EXPECT_TRUE(d.findChildren<QRadioButton *>()[0]->isChecked()); // up, since frDown is clear
}
