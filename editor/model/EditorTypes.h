#pragma once
// Basic types of the editor control: coordinates, selection modes, and in the namespace of
// the controls' vocabulary (ctl, shared with KeyCodes.h) its option flags, search options and
// the commands that keys are mapped to.

#include <cstdint>

// How the selection between the block begin and the block end is read.
enum class SelectionMode : std::uint8_t {
  Normal = 0, // a stream of characters from the first position to the second
  Column = 1, // a rectangle: the same character columns on every line of the range
  Line = 2,   // whole lines, from the first line of the range to the last
};

// A position in the text: character column and line, both counted from 1.
// `x` counts characters (bytes) of the line, not screen columns: a tab is one character.
// `x` may lie past the end of the line (the caret past the end of line); the view turns
// it into a screen column with `displayColumn` (LineText.h).
struct BufferCoord {
  int x = 1;
  int y = 1;

  friend bool operator==(const BufferCoord &, const BufferCoord &) = default;
  // Text order: by line, then by column.
  friend bool operator<(const BufferCoord &a, const BufferCoord &b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }
  friend bool operator<=(const BufferCoord &a, const BufferCoord &b) { return !(b < a); }
  friend bool operator>(const BufferCoord &a, const BufferCoord &b) { return b < a; }
  friend bool operator>=(const BufferCoord &a, const BufferCoord &b) { return !(a < b); }
};

namespace ctl {

// Editor options, a bit set (`EditorOptions`).
enum EditorOption : std::uint32_t {
  eoAutoIndent = 1u << 0,         // a line break indents the new line like the line above
  eoDragDropEditing = 1u << 1,    // a selection can be dragged with the mouse
  eoScrollPastEol = 1u << 2,      // the caret may stand after the end of a line
  eoShowScrollHint = 1u << 3,     // the view shows the future top line while the slider is dragged
  eoSmartTabs = 1u << 4,          // Tab goes to the next word start of the line above (needs WantTabs)
  eoSmartTabDelete = 1u << 5,     // BkSp in leading blanks goes back to an outer indentation
  eoGroupUndo = 1u << 6,          // one Undo also takes back the preceding changes of the same kind
  eoKeepCaretX = 1u << 9,         // vertical moves return to the column a short line clamped
  // Known to the control's option set but without effect in this model: the editor runs
  // with both off, so tab characters stay tabs and blanks at the end of lines stay.
  eoTabsToSpaces = 1u << 7,
  eoTrimTrailingSpaces = 1u << 8,
};
using EditorOptions = std::uint32_t;

// Options of search and replace, a bit set (`SearchOptions`). A search runs from the caret
// to the end of the text, or backwards to its start, and replaces without asking.
enum SearchOption : std::uint32_t {
  ssoMatchCase = 1u << 0,  // characters must be equal; otherwise compared after lower-casing
  ssoWholeWord = 1u << 1,  // the characters around an occurrence must not be letters or digits
  ssoBackwards = 1u << 2,  // search from the caret towards line 1
  ssoReplace = 1u << 3,    // replace the first occurrence found
  ssoReplaceAll = 1u << 4, // replace every occurrence of the range
};
using SearchOptions = std::uint32_t;

// The editor's commands. Keys are mapped to these by the key table (Keystrokes.h);
// `CommandExecutor::execute` carries them out.
enum EditorCommand : std::uint16_t {
  ecNone = 0,

  // Caret movement; each Sel partner moves the same way and extends the selection.
  ecLeft, ecRight, ecUp, ecDown,
  ecWordLeft, ecWordRight,
  ecLineStart, ecLineEnd,
  ecPageUp, ecPageDown,
  ecPageTop, ecPageBottom,     // first / last line in view
  ecEditorTop, ecEditorBottom, // start of the first line / end of the last line
  ecSelLeft, ecSelRight, ecSelUp, ecSelDown,
  ecSelWordLeft, ecSelWordRight,
  ecSelLineStart, ecSelLineEnd,
  ecSelPageUp, ecSelPageDown,
  ecSelPageTop, ecSelPageBottom,
  ecSelEditorTop, ecSelEditorBottom,
  ecScrollUp, ecScrollDown, // move the view by one line; the caret stays on a line in view

  // Editing.
  ecDeleteChar,     // Del: the character at the caret (or the selection)
  ecDeleteLastChar, // BkSp: the character before the caret (or the selection)
  ecDeleteWord,     // from the caret to the start of the next word
  ecDeleteLastWord, // from the start of the previous word to the caret
  ecDeleteEOL,      // from the caret to the end of the line
  ecDeleteLine,     // the caret's line
  ecLineBreak,
  ecInsertLine, // break the line at the caret, the caret staying where it is
  ecChar,       // a typed character (the `ch` argument of CommandExecutor::execute)
  ecTab, ecShiftTab,
  ecBlockIndent, ecBlockUnindent,
  ecToggleMode, // insert / overwrite

  // Clipboard, undo, selection.
  ecUndo, ecRedo,
  ecCut, ecCopy, ecPaste,
  ecSelectAll,
  ecNormalSelect, ecColumnSelect, ecLineSelect,
  ecMatchBracket,

  // Bookmarks 0 to 9: each block is contiguous, so ecGotoMarker0 + n is bookmark n.
  ecGotoMarker0, ecGotoMarker1, ecGotoMarker2, ecGotoMarker3, ecGotoMarker4,
  ecGotoMarker5, ecGotoMarker6, ecGotoMarker7, ecGotoMarker8, ecGotoMarker9,
  ecSetMarker0, ecSetMarker1, ecSetMarker2, ecSetMarker3, ecSetMarker4,
  ecSetMarker5, ecSetMarker6, ecSetMarker7, ecSetMarker8, ecSetMarker9,
};

} // namespace ctl

// The options an editor starts with, those the main window's editor runs with.
inline constexpr ctl::EditorOptions kDefaultEditorOptions =
    ctl::eoAutoIndent | ctl::eoDragDropEditing | ctl::eoScrollPastEol | ctl::eoShowScrollHint |
    ctl::eoSmartTabs | ctl::eoSmartTabDelete | ctl::eoGroupUndo;
