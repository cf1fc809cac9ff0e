#pragma once
// What the editor model asks of the window that shows it: it announces what has changed
// (in the past tense, so the view repaints just that) and borrows the clipboard.
// The model works without a host (tests, headless use): every call is then skipped and
// the clipboard is empty.

#include "EditorTypes.h"

#include <optional>
#include <string>

// What the clipboard holds for the editor: the text (8-bit code-page bytes, lines
// separated by "\n"), and the selection mode when it came in the editor's private format.
struct ClipboardText {
  std::string bytes;
  std::optional<SelectionMode> mode;
};

class EditorHost {
public:
  virtual ~EditorHost() = default;

  // Lines [index, index + removed) of the text before a change gave way to `inserted` lines
  // from `index` on (0-based, as the buffer counts); lines before `index` did not change. One
  // call tells one splice of the buffer whole: a changed line is one removed and one inserted,
  // a line break one removed and two inserted. Not called for a splice that changed nothing,
  // nor between beginUpdate() and the matching endUpdate().
  virtual void linesSpliced(int index, int removed, int inserted) = 0;

  // The caret moved, or the insert / overwrite mode changed (the caret's shape).
  virtual void caretMoved() = 0;
  // The selection (its range or its mode) changed.
  virtual void selectionChanged() = 0;
  // ReadOnly was switched on or off (also while updating: it is a state, not a repaint).
  virtual void readOnlyChanged() {}
  // The top line or the left character of the view changed.
  virtual void viewScrolled() = 0;
  // The outermost endUpdate() ended an update state in which something changed:
  // repaint everything once and re-read the scroll ranges.
  virtual void updateEnded() = 0;

  // Put text on the clipboard: as plain text and in the private format "SynEdit Control
  // Block Type" (the mode byte, the text, a zero byte; see ClipboardFormat.h).
  // When the clipboard cannot take it, throw std::runtime_error("Clipboard copy operation
  // failed"); the model then has changed nothing (a cut removes nothing).
  virtual void setClipboard(const std::string &bytes, SelectionMode mode) = 0;

  // The clipboard's text: the private format when it is there (with its mode), else plain
  // text converted to the code page, else nothing. When the private format's data cannot
  // be read, throw std::runtime_error("Clipboard paste operation failed."); the model then
  // has changed nothing.
  virtual std::optional<ClipboardText> clipboardText() = 0;
};
