// The button's reactions to mouse, keys and focus, told by the order of its events.
#include "Kestobtn.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace ctl;

namespace {

using Log = std::vector<std::string>;

// The pointer position and the popup are the button's two contacts with the desktop; the probe
// answers the first from a field and records the second instead of opening a real menu.
class ProbeButton : public TKestobtn {
public:
  ProbeButton(QWidget *parent, Log &log) : TKestobtn(parent), m_log(log) {}
  QPoint pointer{10, 10}; // in the button's own coordinates
  QPoint popupAt;

protected:
  // The button asks for a screen position, so the field is mapped to the screen as the real
  // pointer would be.
  QPoint cursorScreenPos() const override { return mapToGlobal(pointer); }
  // Returns at once without showing anything, so the test is not held up by an open menu. A menu
  // other than the one from `Popupmenu()` is logged as "popup".
  void openPopup(QMenu *menu, QPoint screenPos) override {
    popupAt = screenPos;
    m_log.push_back(menu == Popupmenu() ? "context menu" : "popup");
  }

private:
  Log &m_log;
};

enum class Repeat { No, Yes };

// `sendEvent` delivers synchronously, so the log is complete when this returns.
void sendKey(QWidget *w, QEvent::Type type, Qt::Key key, const QString &text, Repeat repeat = Repeat::No) {
  QKeyEvent e(type, key, Qt::NoModifier, text, repeat == Repeat::Yes);
  QApplication::sendEvent(w, &e);
}

const char *buttonName(TMouseButton b) {
  switch (b) {
  case TMouseButton::mbLeft: return "L";
  case TMouseButton::mbRight: return "R";
  case TMouseButton::mbMiddle: return "M";
  }
  return "?";
}

// Shows the probe button beside a line edit in an active window and turns each of its events into
// one log entry, so a test can compare the whole order at once. The line edit gives the focus
// somewhere else to be.
class KestobtnInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    host.resize(200, 100);
    button.move(10, 10);
    other.move(10, 50);
    button.setClickPopup(&menu);
    // Logs the state as the handler sees it, which tells whether the button was released before or
    // after the click was reported.
    button.OnClick = [this](TKestobtn *b) { log.push_back(b->Down() ? "click down" : "click"); };
    button.OnMouseDown = [this](TKestobtn *, TMouseButton mb, TShiftState shift, int, int) {
      log.push_back(std::string("mdown ") + buttonName(mb) + (shift & ssDouble ? " double" : ""));
    };
    button.OnMouseUp = [this](TKestobtn *, TMouseButton mb, TShiftState, int, int) {
      log.push_back(std::string("mup ") + buttonName(mb));
    };
    button.OnKeyDown = [this](TKestobtn *, std::uint16_t &key, TShiftState) {
      // Keys are logged by number, 32 for Space and 13 for Enter. The handler gets the key by
      // reference, and some tests replace it with one that changes the key.
      log.push_back("kd " + std::to_string(key));
    };
    button.OnKeyUp = [this](TKestobtn *, std::uint16_t &key, TShiftState) {
      log.push_back("ku " + std::to_string(key));
    };
    // The character follows one blank, so Space shows up as "kp" and two blanks.
    button.OnKeyPress = [this](TKestobtn *, char &key) { log.push_back(std::string("kp ") + key); };
    button.OnEnter = [this](TKestobtn *) { log.push_back("enter"); };
    button.OnExit = [this](TKestobtn *) { log.push_back("exit"); };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // The focus starts on the line edit so that the first press has to move it and logs "enter".
    // What this setup itself logged is cleared below.
    other.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(other.hasFocus());
    log.clear();
  }

  // The event position is always (10,10). Tests move `button.pointer` instead, which shows that
  // the button goes by the pointer and not by the event.
  void press(Qt::MouseButton mb = Qt::LeftButton) { QTest::mousePress(&button, mb, {}, QPoint(10, 10)); }
  void release(Qt::MouseButton mb = Qt::LeftButton) { QTest::mouseRelease(&button, mb, {}, QPoint(10, 10)); }
  void keyDown(Qt::Key key, const QString &text, Repeat r = Repeat::No) { sendKey(&button, QEvent::KeyPress, key, text, r); }
  void keyUp(Qt::Key key) { sendKey(&button, QEvent::KeyRelease, key, QString()); }

  static constexpr QPoint kInside{40, 11};
  static constexpr QPoint kOutside{120, 11};

  // The order of these members matters. The probe keeps a reference to the log, so the log comes
  // first. The button and the line edit are children of `host` and come after it, so they are
  // destroyed first and detach themselves before `host` would delete its children.
  Log log;
  QWidget host;
  QMenu menu;
  ProbeButton button{&host, log};
  QLineEdit other{&host};
};

TEST_F(KestobtnInputTest, PlainClickShowsReleasedBeforeOnClickThenOpensThePopup) {
  press();
  EXPECT_EQ(log, (Log{"enter", "mdown L"}));
  EXPECT_TRUE(button.Down());
  EXPECT_TRUE(button.hasFocus());
  EXPECT_TRUE(button.HasFocus());
  release();
  // "click" without "down" means that the button was already up when OnClick ran. The popup opens
  // before the mouse-up is reported.
  EXPECT_EQ(log, (Log{"enter", "mdown L", "click", "popup", "mup L"}));
  EXPECT_FALSE(button.Down());
  // Row 22 is still inside the button, so y = 23 puts the menu directly below its left edge.
  EXPECT_EQ(button.popupAt, button.mapToGlobal(QPoint(0, 23)));
}

TEST_F(KestobtnInputTest, OnlyThePointerPositionAtHandlerTimeCounts) {
  // Without a click popup the logs hold just the mouse events and the click.
  button.setClickPopup(nullptr);
  struct Case {
    QPoint atPress, atRelease;
    bool downWhileHeld;
    Log expected;
  };
  // The position at press decides only whether the button goes down, and the position at release
  // decides alone whether it clicks. The third row therefore clicks although the button was never
  // drawn pressed.
  const Case cases[] = {
      {kInside, kInside, true, {"mdown L", "click", "mup L"}},
      {kInside, kOutside, true, {"mdown L", "mup L"}},
      {kOutside, kInside, false, {"mdown L", "click", "mup L"}},
      {kOutside, kOutside, false, {"mdown L", "mup L"}},
      {{82, 22}, {83, 22}, true, {"mdown L", "mup L"}}, // the right and bottom edges are outside
  };
  button.setFocus(Qt::OtherFocusReason);
  for (const Case &c : cases) {
    log.clear();
    button.pointer = c.atPress;
    press();
    EXPECT_EQ(button.Down(), c.downWhileHeld) << c.atPress.x() << " -> " << c.atRelease.x();
    button.pointer = c.atRelease;
    release();
    EXPECT_EQ(log, c.expected) << c.atPress.x() << " -> " << c.atRelease.x();
    EXPECT_FALSE(button.Down());
  }
}

TEST_F(KestobtnInputTest, ToggleButtonFlipsOnPressAndClicksOnEveryLeftRelease) {
  button.setClickPopup(nullptr);
  button.setCheckbox(true);
  press();
  EXPECT_TRUE(button.Down());
  button.pointer = kOutside;
  // A plain button would not click when released outside. A toggle button does, and the state it
  // took on the press stays.
  release();
  EXPECT_EQ(log, (Log{"enter", "mdown L", "click down", "mup L"}));
  EXPECT_TRUE(button.Down());
  press(); // outside: no flip
  EXPECT_TRUE(button.Down());
  button.pointer = kInside;
  release();
  // This press is inside again, so it flips the button back up.
  press();
  EXPECT_FALSE(button.Down());
}

// A double click reaches a widget as press, release, double-click press, release.
void doubleClick(QWidget *w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
  // The second press arrives as the double-click event alone, with no ordinary press before it, so
  // the button has to treat this event as a press.
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &second);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST_F(KestobtnInputTest, DoubleClickIsTwoClicks) {
  button.setClickPopup(nullptr);
  doubleClick(&button);
  EXPECT_EQ(log, (Log{"enter", "mdown L", "click", "mup L", "mdown L double", "click", "mup L"}));
  button.setCheckbox(true);
  log.clear();
  // The first press flips the button down and the second flips it up, so the two clicks report
  // different states and the button ends where it began.
  doubleClick(&button);
  EXPECT_EQ(log, (Log{"mdown L", "click down", "mup L", "mdown L double", "click", "mup L"}));
  EXPECT_FALSE(button.Down());
}

TEST_F(KestobtnInputTest, RightClickFocusesAndOpensThePopupWithoutClicking) {
  press(Qt::RightButton);
  release(Qt::RightButton);
  // The click popup opens on the right press itself, before the button comes up, and OnClick is
  // not called.
  EXPECT_EQ(log, (Log{"enter", "mdown R", "popup", "mup R"}));
  EXPECT_FALSE(button.Down());
  EXPECT_TRUE(button.hasFocus());
}

TEST_F(KestobtnInputTest, ContextMenuOpensAtThePointerAfterARightReleaseOnly) {
  QMenu context;
  button.setPopupmenu(&context);
  press();
  release();
  EXPECT_EQ(log, (Log{"enter", "mdown L", "click", "popup", "mup L"}));
  log.clear();
  // Differs from the (10,10) in the event, so the check of `popupAt` shows that the context menu
  // follows the pointer.
  button.pointer = {5, 7};
  press(Qt::RightButton);
  release(Qt::RightButton);
  EXPECT_EQ(log, (Log{"mdown R", "popup", "mup R", "context menu"}));
  EXPECT_EQ(button.popupAt, button.mapToGlobal(QPoint(5, 7)));
  log.clear();
  // Disabling stops the click popup but not the context menu.
  button.setEnabled(false);
  press(Qt::RightButton);
  release(Qt::RightButton);
  EXPECT_EQ(log, (Log{"mdown R", "mup R", "context menu"}));
}

TEST_F(KestobtnInputTest, DisabledButtonOnlyReportsMouseKeyUpAndCharacters) {
  // The button's own Enabled is meant here: a plain QWidget that is disabled would not handle
  // these mouse and key events at all.
  button.setEnabled(false);
  press();
  release();
  EXPECT_EQ(log, (Log{"mdown L", "mup L"}));
  EXPECT_TRUE(other.hasFocus()) << "a disabled button does not take the focus on a click";
  EXPECT_FALSE(button.Down());

  button.setFocus(Qt::TabFocusReason); // Tab still reaches it
  ASSERT_TRUE(button.hasFocus());
  log.clear();
  keyDown(Qt::Key_Space, " ");
  keyUp(Qt::Key_Space);
  // The key-down handler is skipped while the character and the key-up still arrive, and the
  // release does not click.
  EXPECT_EQ(log, (Log{"kp  ", "ku 32"}));
  EXPECT_FALSE(button.Down());

  // Enter still lets waiting events run, but neither clicks nor opens the popup.
  log.clear();
  // A queued call runs only when events are processed. The test does not do that itself, so its
  // entry in the log shows that the button did so while handling Enter.
  QMetaObject::invokeMethod(&button, [this] { log.push_back("waiting event"); }, Qt::QueuedConnection);
  keyDown(Qt::Key_Return, "\r");
  EXPECT_EQ(log, (Log{"waiting event", "kp \r"}));
}

TEST_F(KestobtnInputTest, EnterClicksProcessesWaitingEventsThenOpensThePopup) {
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  QMetaObject::invokeMethod(&button, [this] { log.push_back("waiting event"); }, Qt::QueuedConnection);
  keyDown(Qt::Key_Return, "\r");
  // The waiting event runs between the click and the popup, so whatever the click has queued is
  // handled before the menu opens.
  EXPECT_EQ(log, (Log{"kd 13", "click", "waiting event", "popup", "kp \r"}));
  EXPECT_FALSE(button.Down()) << "Enter is not drawn as a press";
  EXPECT_EQ(button.popupAt, button.mapToGlobal(QPoint(0, 23)));

  log.clear();
  button.OnKeyDown = [this](TKestobtn *, std::uint16_t &key, TShiftState) {
    log.push_back("kd " + std::to_string(key));
    // Zeroing the key suppresses the click and the popup, but the character is still reported.
    key = 0;
  };
  keyDown(Qt::Key_Return, "\r");
  EXPECT_EQ(log, (Log{"kd 13", "kp \r"})) << "a handler that changes Key stops the click";
}

TEST_F(KestobtnInputTest, HeldSpaceCountsOnceAndClicksOnRelease) {
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  keyDown(Qt::Key_Space, " ");
  EXPECT_TRUE(button.Down());
  EXPECT_TRUE(button.SpaceHeld());
  keyDown(Qt::Key_Space, " ", Repeat::Yes);
  sendKey(&button, QEvent::KeyRelease, Qt::Key_Space, " ", Repeat::Yes); // a repeat, not a release
  keyDown(Qt::Key_A, "a");
  keyDown(Qt::Key_Return, "\r");
  // The second blank character comes from the repeated press, while the repeated release logs
  // nothing. With Space held, neither A nor Enter reports a key-down, and Enter's click sees the
  // button still down.
  EXPECT_EQ(log, (Log{"kd 32", "kp  ", "kp  ", "kp a", "click down", "popup", "kp \r"}))
      << "only Enter still clicks while Space is held";
  log.clear();
  keyUp(Qt::Key_Space);
  // The button comes up before OnClick runs, so this click is logged without "down".
  EXPECT_EQ(log, (Log{"ku 32", "click", "popup"}));
  EXPECT_FALSE(button.Down());
  EXPECT_FALSE(button.SpaceHeld());
}

TEST_F(KestobtnInputTest, SpaceOnAToggleButtonFlipsOnKeyDownOnly) {
  button.setCheckbox(true);
  button.setClickPopup(nullptr);
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  keyDown(Qt::Key_Space, " ");
  keyUp(Qt::Key_Space);
  EXPECT_TRUE(button.Down());
  keyDown(Qt::Key_Space, " ");
  keyUp(Qt::Key_Space);
  EXPECT_FALSE(button.Down());
  // The click follows the key-up, yet it already reports the state set by the key-down, so the
  // release does not flip anything.
  EXPECT_EQ(log, (Log{"kd 32", "kp  ", "ku 32", "click down", "kd 32", "kp  ", "ku 32", "click"}));
}

TEST_F(KestobtnInputTest, KeyUpHandlerThatChangesSpaceLeavesTheButtonHeld) {
  button.setClickPopup(nullptr);
  button.setFocus(Qt::TabFocusReason);
  button.OnKeyUp = [this](TKestobtn *, std::uint16_t &key, TShiftState) {
    log.push_back("ku " + std::to_string(key));
    // A changed key also cancels the release: no click follows, and the button goes on treating
    // Space as held.
    key = 0;
  };
  keyDown(Qt::Key_Space, " ");
  keyUp(Qt::Key_Space);
  EXPECT_TRUE(button.Down());
  EXPECT_TRUE(button.SpaceHeld());
  button.OnKeyUp = nullptr;
  log.clear();
  keyDown(Qt::Key_B, "b");
  keyUp(Qt::Key_Space);
  // B reports no key-down because Space still counts as held. The second release then clicks and
  // ends the held state, with no "ku" entry as the handler is gone.
  EXPECT_EQ(log, (Log{"kp b", "click"}));
  EXPECT_FALSE(button.Down());
}

TEST_F(KestobtnInputTest, FocusLeavingWhileSpaceHeldKeepsTheButtonPressed) {
  button.setClickPopup(nullptr);
  button.setDrawFocusrect(true);
  button.setFocus(Qt::TabFocusReason);
  keyDown(Qt::Key_Space, " ");
  log.clear();
  // Losing the focus neither releases the button nor clicks it, so the held state waits for a
  // later key-up.
  other.setFocus(Qt::TabFocusReason);
  EXPECT_EQ(log, (Log{"exit"}));
  EXPECT_FALSE(button.HasFocus());
  EXPECT_TRUE(button.Down());
  EXPECT_TRUE(button.SpaceHeld());

  button.setFocus(Qt::TabFocusReason);
  log.clear();
  keyDown(Qt::Key_Return, "\r");
  keyUp(Qt::Key_Space);
  // The held state survived the trip to the other widget: Enter clicks without a key-down entry,
  // and the release then gives the click of its own.
  EXPECT_EQ(log, (Log{"click down", "kp \r", "ku 32", "click"}));
  EXPECT_FALSE(button.Down());
}

TEST_F(KestobtnInputTest, SpaceReleaseWithoutItsPressStillClicks) {
  button.setClickPopup(nullptr);
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  // The button does not require a matching press, so a release that arrives alone, for instance
  // after the focus moved here with Space down, counts as a click.
  keyUp(Qt::Key_Space);
  EXPECT_EQ(log, (Log{"ku 32", "click"}));
}

TEST_F(KestobtnInputTest, ArrowKeysMoveTheFocusInsteadOfReachingTheButton) {
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  // Although the key is sent to the button, the only trace in its log is the loss of focus, with
  // no key-down entry.
  keyDown(Qt::Key_Down, QString());
  EXPECT_TRUE(other.hasFocus());
  EXPECT_EQ(log, (Log{"exit"}));
}

TEST_F(KestobtnInputTest, WindowDeactivationIsNotLeaving) {
  button.setFocus(Qt::TabFocusReason);
  log.clear();
  // Only the event is sent and the application's focus widget does not change. `HasFocus()`
  // follows the event, while the window reason keeps OnExit and OnEnter from running.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&button, &out);
  EXPECT_FALSE(button.HasFocus());
  QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&button, &in);
  EXPECT_TRUE(button.HasFocus());
  EXPECT_TRUE(log.empty());
}

// Assistive technology sees a push button named by its caption, disabled by the button's own
// Enabled, and presses it like Space: one click, by the button's own rules.
TEST_F(KestobtnInputTest, AssistiveTechnologySeesAPushButtonAndPressesIt) {
  button.setCaption(QStringLiteral("close"));
  // Qt's accessibility cache owns the interface, so it must not be deleted here.
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Button);
  EXPECT_EQ(iface->text(QAccessible::Name), "close");
  // An explicit accessible name takes precedence over the caption.
  button.setAccessibleName(QStringLiteral("close the panel"));
  EXPECT_EQ(iface->text(QAccessible::Name), "close the panel");

  QAccessibleActionInterface *actions = iface->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  // The action runs through the same handlers as a real Space key. There is no "enter", so
  // pressing this way does not move the focus to the button.
  EXPECT_EQ(log, (Log{"kd 32", "kp  ", "ku 32", "click", "popup"}));
  EXPECT_FALSE(button.Down());

  log.clear();
  button.setEnabled(false);
  EXPECT_TRUE(iface->state().disabled);
  actions->doAction(QAccessibleActionInterface::pressAction());
  // Counts clicks instead of comparing the whole log, since a disabled button may still report
  // characters and key-ups.
  EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 0);

  button.setEnabled(true);
  button.setCheckbox(true);
  // One press flips the toggle button down, which the interface reports as checked.
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(iface->state().checkable);
  EXPECT_TRUE(iface->state().checked);
}

} // namespace
