/*
 * Checks findKeystroke against a key table written out by hand, in both directions. One test looks
 * up each row and expects its command; the other sweeps key codes and shift states and expects no
 * binding outside the rows. Both read the same table, so adding or removing a binding means
 * changing a row and also the count of 79 in the second test. No editor model is needed, as the
 * lookup takes just a key and a shift state.
 */
#include "Keystrokes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace ctl;

namespace {

// One expected binding. Letter and digit keys are given as characters, because their Windows
// virtual-key codes equal the ASCII codes of the capital letter or the digit.
struct Row {
  const char *name;
  std::uint16_t key;
  TShiftState shift;
  EditorCommand command;
};

// The two flags joined into one state. A lookup with it must not fall back to the binding for Ctrl
// alone: with 'C' one selects column mode, the other copies.
constexpr TShiftState SC = ssShift | ssCtrl;

// The editor's key table as the user sees it, written out row by row.
const std::vector<Row> &expectedRows() {
  // Built once, on the first call, so the returned reference stays valid for both tests.
  static const std::vector<Row> rows = {
      {"Up", VK_UP, ssNone, ecUp}, {"Shift+Up", VK_UP, ssShift, ecSelUp},
      {"Ctrl+Up", VK_UP, ssCtrl, ecScrollUp},
      {"Down", VK_DOWN, ssNone, ecDown}, {"Shift+Down", VK_DOWN, ssShift, ecSelDown},
      {"Ctrl+Down", VK_DOWN, ssCtrl, ecScrollDown},
      {"Left", VK_LEFT, ssNone, ecLeft}, {"Shift+Left", VK_LEFT, ssShift, ecSelLeft},
      {"Ctrl+Left", VK_LEFT, ssCtrl, ecWordLeft}, {"Shift+Ctrl+Left", VK_LEFT, SC, ecSelWordLeft},
      {"Right", VK_RIGHT, ssNone, ecRight}, {"Shift+Right", VK_RIGHT, ssShift, ecSelRight},
      {"Ctrl+Right", VK_RIGHT, ssCtrl, ecWordRight},
      {"Shift+Ctrl+Right", VK_RIGHT, SC, ecSelWordRight},
      {"PgDn", VK_NEXT, ssNone, ecPageDown}, {"Shift+PgDn", VK_NEXT, ssShift, ecSelPageDown},
      {"Ctrl+PgDn", VK_NEXT, ssCtrl, ecPageBottom}, {"Shift+Ctrl+PgDn", VK_NEXT, SC, ecSelPageBottom},
      {"PgUp", VK_PRIOR, ssNone, ecPageUp}, {"Shift+PgUp", VK_PRIOR, ssShift, ecSelPageUp},
      {"Ctrl+PgUp", VK_PRIOR, ssCtrl, ecPageTop}, {"Shift+Ctrl+PgUp", VK_PRIOR, SC, ecSelPageTop},
      {"Home", VK_HOME, ssNone, ecLineStart}, {"Shift+Home", VK_HOME, ssShift, ecSelLineStart},
      {"Ctrl+Home", VK_HOME, ssCtrl, ecEditorTop}, {"Shift+Ctrl+Home", VK_HOME, SC, ecSelEditorTop},
      {"End", VK_END, ssNone, ecLineEnd}, {"Shift+End", VK_END, ssShift, ecSelLineEnd},
      {"Ctrl+End", VK_END, ssCtrl, ecEditorBottom}, {"Shift+Ctrl+End", VK_END, SC, ecSelEditorBottom},
      {"Ins", VK_INSERT, ssNone, ecToggleMode}, {"Ctrl+Ins", VK_INSERT, ssCtrl, ecCopy},
      {"Shift+Ins", VK_INSERT, ssShift, ecPaste}, {"Del", VK_DELETE, ssNone, ecDeleteChar},
      {"Shift+Del", VK_DELETE, ssShift, ecCut}, {"BkSp", VK_BACK, ssNone, ecDeleteLastChar},
      {"Ctrl+BkSp", VK_BACK, ssCtrl, ecDeleteLastWord}, {"Alt+BkSp", VK_BACK, ssAlt, ecUndo},
      {"Shift+Alt+BkSp", VK_BACK, ssShift | ssAlt, ecRedo}, {"Enter", VK_RETURN, ssNone, ecLineBreak},
      {"Ctrl+A", 'A', ssCtrl, ecSelectAll}, {"Ctrl+C", 'C', ssCtrl, ecCopy},
      {"Shift+Ctrl+I", 'I', SC, ecBlockIndent}, {"Ctrl+M", 'M', ssCtrl, ecLineBreak},
      {"Ctrl+N", 'N', ssCtrl, ecInsertLine}, {"Ctrl+T", 'T', ssCtrl, ecDeleteWord},
      {"Shift+Ctrl+U", 'U', SC, ecBlockUnindent}, {"Ctrl+V", 'V', ssCtrl, ecPaste},
      {"Ctrl+X", 'X', ssCtrl, ecCut}, {"Ctrl+Y", 'Y', ssCtrl, ecDeleteLine},
      {"Shift+Ctrl+Y", 'Y', SC, ecDeleteEOL}, {"Ctrl+Z", 'Z', ssCtrl, ecUndo},
      {"Shift+Ctrl+Z", 'Z', SC, ecRedo}, {"Shift+Ctrl+N", 'N', SC, ecNormalSelect},
      {"Shift+Ctrl+C", 'C', SC, ecColumnSelect}, {"Shift+Ctrl+L", 'L', SC, ecLineSelect},
      {"Tab", VK_TAB, ssNone, ecTab}, {"Shift+Tab", VK_TAB, ssShift, ecShiftTab},
      {"Shift+Ctrl+B", 'B', SC, ecMatchBracket},
      {"Ctrl+0", '0', ssCtrl, ecGotoMarker0}, {"Ctrl+1", '1', ssCtrl, ecGotoMarker1},
      {"Ctrl+2", '2', ssCtrl, ecGotoMarker2}, {"Ctrl+3", '3', ssCtrl, ecGotoMarker3},
      {"Ctrl+4", '4', ssCtrl, ecGotoMarker4}, {"Ctrl+5", '5', ssCtrl, ecGotoMarker5},
      {"Ctrl+6", '6', ssCtrl, ecGotoMarker6}, {"Ctrl+7", '7', ssCtrl, ecGotoMarker7},
      {"Ctrl+8", '8', ssCtrl, ecGotoMarker8}, {"Ctrl+9", '9', ssCtrl, ecGotoMarker9},
      {"Shift+Ctrl+0", '0', SC, ecSetMarker0}, {"Shift+Ctrl+1", '1', SC, ecSetMarker1},
      {"Shift+Ctrl+2", '2', SC, ecSetMarker2}, {"Shift+Ctrl+3", '3', SC, ecSetMarker3},
      {"Shift+Ctrl+4", '4', SC, ecSetMarker4}, {"Shift+Ctrl+5", '5', SC, ecSetMarker5},
      {"Shift+Ctrl+6", '6', SC, ecSetMarker6}, {"Shift+Ctrl+7", '7', SC, ecSetMarker7},
      {"Shift+Ctrl+8", '8', SC, ecSetMarker8}, {"Shift+Ctrl+9", '9', SC, ecSetMarker9},
  };
  return rows;
}

TEST(Keystrokes, EveryRowMapsToItsCommand) {
  for (const Row &row : expectedRows()) {
    SCOPED_TRACE(row.name);
    const auto command = findKeystroke(row.key, row.shift);
    // Ends the test at a missing binding, because the next line dereferences the result. A wrong
    // command is only noted, and the remaining rows are still checked.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, row.command);
  }
}

// Looks only at which pairs are bound; the test above compares the commands.
TEST(Keystrokes, ExactlyTheRowsAreBound) {
  std::set<std::pair<std::uint16_t, TShiftState>> expected;
  for (const Row &row : expectedRows()) expected.insert({row.key, row.shift});
  ASSERT_EQ(expectedRows().size(), 79u);
  // The set drops repeated pairs, so two rows with the same key and shift state would leave 78
  // here.
  ASSERT_EQ(expected.size(), 79u) << "a key with the same shift state written out twice";
  int bound = 0;
  for (int key = 0; key <= 0xFF; ++key) {
    // The flags joined together are the largest state, so counting up to it passes through every
    // combination of the three, including none.
    for (int shift = 0; shift <= (ssShift | ssAlt | ssCtrl); ++shift) {
      const auto command = findKeystroke(static_cast<std::uint16_t>(key), static_cast<TShiftState>(shift));
      if (!command) continue;
      ++bound;
      EXPECT_TRUE(expected.count({static_cast<std::uint16_t>(key), static_cast<TShiftState>(shift)}))
          << "unexpected binding: key " << key << " shift " << shift;
    }
  }
  // Each bound pair was looked up in a set of 79, so finding 79 of them means that the bindings
  // and the rows match one to one.
  EXPECT_EQ(bound, 79);
}

} // namespace
