/*
 * Turns a key press into an editor command by looking up the virtual-key code and the shift state
 * in one constant table. The table is built at compile time from small row helpers, and a static
 * assertion walks it during the build to prove that no pair of key and shift state occurs twice.
 * The lookup is a plain scan from the first row; because the pairs are unique, the order of the
 * rows has no effect on the result.
 */
#include "Keystrokes.h"

#include <array>

using namespace ctl;

namespace {

// One row of the key table.
struct Keystroke {
  // Either a VK_ constant or, for letters and digits, the code that vkChar gives.
  std::uint16_t key;
  TShiftState shift;
  EditorCommand command;
};

// Combined states need a value of their own because the lookup compares the whole shift state for
// equality, not bit by bit.
constexpr TShiftState kShiftCtrl = ssShift | ssCtrl;
constexpr TShiftState kShiftAlt = ssShift | ssAlt;

constexpr Keystroke row(std::uint16_t key, TShiftState shift, EditorCommand command) {
  return Keystroke{key, shift, command};
}

// Counts on from the first command of a bookmark block, so marker(ecGotoMarker0, 3) is
// ecGotoMarker3. n must stay within 0 to 9: ecGotoMarker0 + 10 is already ecSetMarker0. The cast
// is needed because adding an int to an unscoped enumerator gives an integer.
constexpr EditorCommand marker(EditorCommand first, int n) {
  return static_cast<EditorCommand>(first + n);
}

// The key table, exactly as the editor is set up: 30 movement rows, 29 others, 20 bookmarks.
constexpr std::array<Keystroke, 79> kTable = {
    // Movement.
    row(VK_UP, ssNone, ecUp), row(VK_UP, ssShift, ecSelUp), row(VK_UP, ssCtrl, ecScrollUp),
    row(VK_DOWN, ssNone, ecDown), row(VK_DOWN, ssShift, ecSelDown),
    row(VK_DOWN, ssCtrl, ecScrollDown),
    row(VK_LEFT, ssNone, ecLeft), row(VK_LEFT, ssShift, ecSelLeft),
    row(VK_LEFT, ssCtrl, ecWordLeft), row(VK_LEFT, kShiftCtrl, ecSelWordLeft),
    row(VK_RIGHT, ssNone, ecRight), row(VK_RIGHT, ssShift, ecSelRight),
    row(VK_RIGHT, ssCtrl, ecWordRight), row(VK_RIGHT, kShiftCtrl, ecSelWordRight),
    row(VK_NEXT, ssNone, ecPageDown), row(VK_NEXT, ssShift, ecSelPageDown),
    row(VK_NEXT, ssCtrl, ecPageBottom), row(VK_NEXT, kShiftCtrl, ecSelPageBottom),
    row(VK_PRIOR, ssNone, ecPageUp), row(VK_PRIOR, ssShift, ecSelPageUp),
    row(VK_PRIOR, ssCtrl, ecPageTop), row(VK_PRIOR, kShiftCtrl, ecSelPageTop),
    row(VK_HOME, ssNone, ecLineStart), row(VK_HOME, ssShift, ecSelLineStart),
    row(VK_HOME, ssCtrl, ecEditorTop), row(VK_HOME, kShiftCtrl, ecSelEditorTop),
    row(VK_END, ssNone, ecLineEnd), row(VK_END, ssShift, ecSelLineEnd),
    row(VK_END, ssCtrl, ecEditorBottom), row(VK_END, kShiftCtrl, ecSelEditorBottom),
    // Editing and other keys.
    row(VK_INSERT, ssNone, ecToggleMode), row(VK_INSERT, ssCtrl, ecCopy),
    row(VK_INSERT, ssShift, ecPaste), row(VK_DELETE, ssNone, ecDeleteChar),
    row(VK_DELETE, ssShift, ecCut), row(VK_BACK, ssNone, ecDeleteLastChar),
    row(VK_BACK, ssCtrl, ecDeleteLastWord), row(VK_BACK, ssAlt, ecUndo),
    row(VK_BACK, kShiftAlt, ecRedo), row(VK_RETURN, ssNone, ecLineBreak),
    row(vkChar('A'), ssCtrl, ecSelectAll), row(vkChar('C'), ssCtrl, ecCopy),
    row(vkChar('I'), kShiftCtrl, ecBlockIndent), row(vkChar('M'), ssCtrl, ecLineBreak),
    row(vkChar('N'), ssCtrl, ecInsertLine), row(vkChar('T'), ssCtrl, ecDeleteWord),
    row(vkChar('U'), kShiftCtrl, ecBlockUnindent), row(vkChar('V'), ssCtrl, ecPaste),
    row(vkChar('X'), ssCtrl, ecCut), row(vkChar('Y'), ssCtrl, ecDeleteLine),
    row(vkChar('Y'), kShiftCtrl, ecDeleteEOL), row(vkChar('Z'), ssCtrl, ecUndo),
    row(vkChar('Z'), kShiftCtrl, ecRedo), row(vkChar('N'), kShiftCtrl, ecNormalSelect),
    row(vkChar('C'), kShiftCtrl, ecColumnSelect), row(vkChar('L'), kShiftCtrl, ecLineSelect),
    row(VK_TAB, ssNone, ecTab), row(VK_TAB, ssShift, ecShiftTab),
    row(vkChar('B'), kShiftCtrl, ecMatchBracket),
    // Bookmarks: Ctrl+digit goes to one, Shift+Ctrl+digit sets it.
    row(vkChar('0'), ssCtrl, marker(ecGotoMarker0, 0)), row(vkChar('1'), ssCtrl, marker(ecGotoMarker0, 1)),
    row(vkChar('2'), ssCtrl, marker(ecGotoMarker0, 2)), row(vkChar('3'), ssCtrl, marker(ecGotoMarker0, 3)),
    row(vkChar('4'), ssCtrl, marker(ecGotoMarker0, 4)), row(vkChar('5'), ssCtrl, marker(ecGotoMarker0, 5)),
    row(vkChar('6'), ssCtrl, marker(ecGotoMarker0, 6)), row(vkChar('7'), ssCtrl, marker(ecGotoMarker0, 7)),
    row(vkChar('8'), ssCtrl, marker(ecGotoMarker0, 8)), row(vkChar('9'), ssCtrl, marker(ecGotoMarker0, 9)),
    row(vkChar('0'), kShiftCtrl, marker(ecSetMarker0, 0)), row(vkChar('1'), kShiftCtrl, marker(ecSetMarker0, 1)),
    row(vkChar('2'), kShiftCtrl, marker(ecSetMarker0, 2)), row(vkChar('3'), kShiftCtrl, marker(ecSetMarker0, 3)),
    row(vkChar('4'), kShiftCtrl, marker(ecSetMarker0, 4)), row(vkChar('5'), kShiftCtrl, marker(ecSetMarker0, 5)),
    row(vkChar('6'), kShiftCtrl, marker(ecSetMarker0, 6)), row(vkChar('7'), kShiftCtrl, marker(ecSetMarker0, 7)),
    row(vkChar('8'), kShiftCtrl, marker(ecSetMarker0, 8)), row(vkChar('9'), kShiftCtrl, marker(ecSetMarker0, 9)),
};

// A key with the same shift state twice would leave all but its first row unreachable.
constexpr bool noKeyTwice() {
  // Compares each pair of rows once, j starting after i: 79 rows make 3081 comparisons.
  for (std::size_t i = 0; i < kTable.size(); ++i)
    for (std::size_t j = i + 1; j < kTable.size(); ++j)
      if (kTable[i].key == kTable[j].key && kTable[i].shift == kTable[j].shift) return false;
  return true;
}
// The array size has to change together with the rows: more than 79 rows do not compile, and
// places left over are filled with zeros, two of which count here as the same key twice.
static_assert(noKeyTwice(), "a key with the same shift state appears twice in the key table");

} // namespace

// The shift state must match in full: Up has rows for no shift, Shift and Ctrl, so Shift+Ctrl+Up
// finds nothing rather than falling back to one of them.
std::optional<EditorCommand> findKeystroke(std::uint16_t key, TShiftState shift) {
  for (const Keystroke &k : kTable)
    if (k.key == key && k.shift == shift) return k.command;
  return std::nullopt;
}
