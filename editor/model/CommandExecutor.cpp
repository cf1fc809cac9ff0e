#include "CommandExecutor.h"

#include "LineText.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

using namespace ctl;

void CommandExecutor::execute(EditorCommand command, char ch) {
  if (move(command)) return;
  if (edit(command, ch)) return;
  other(command);
}

// ---- Movement --------------------------------------------------------------------------------

bool CommandExecutor::move(EditorCommand command) {
  const Extend extend = command >= ecSelLeft && command <= ecSelEditorBottom ? Extend::Yes : Extend::No;
  const BufferCoord caret = m.caretXY();
  switch (command) {
  case ecLeft: case ecSelLeft: moveTo(left(), extend); return true;
  case ecRight: case ecSelRight: moveTo(right(), extend); return true;
  case ecUp: case ecSelUp: moveToLine(caret.y - 1, extend); return true;
  case ecDown: case ecSelDown: moveToLine(caret.y + 1, extend); return true;
  case ecWordLeft: case ecSelWordLeft: moveTo(wordLeft(), extend); return true;
  case ecWordRight: case ecSelWordRight: moveTo(wordRight(), extend); return true;
  case ecLineStart: case ecSelLineStart: moveTo({1, caret.y}, extend); return true;
  case ecLineEnd: case ecSelLineEnd: moveTo({caretLineLength() + 1, caret.y}, extend); return true;
  case ecPageUp: case ecSelPageUp: page(-1, extend); return true;
  case ecPageDown: case ecSelPageDown: page(1, extend); return true;
  case ecPageTop: case ecSelPageTop: moveToLine(m.topLine(), extend); return true;
  case ecPageBottom: case ecSelPageBottom:
    moveToLine(std::min(m.bottomLine(), m.buffer().count()), extend);
    return true;
  case ecEditorTop: case ecSelEditorTop: moveTo({1, 1}, extend); return true;
  case ecEditorBottom: case ecSelEditorBottom:
    moveTo({static_cast<int>(m.lineText(m.buffer().count()).size()) + 1, m.buffer().count()}, extend);
    return true;
  case ecScrollUp: scrollLine(-1); return true;
  case ecScrollDown: scrollLine(1); return true;
  default: return false;
  }
}

void CommandExecutor::moveTo(BufferCoord pos, Extend extend) {
  const BufferCoord anchor = m.extensionAnchor();
  m.moveCaret(pos);
  select(anchor, extend);
}

void CommandExecutor::moveToLine(int y, Extend extend) {
  const BufferCoord anchor = m.extensionAnchor();
  m.moveCaretToLine(y);
  select(anchor, extend);
}

// After a move: the selection goes from the anchor to the caret, or it is emptied.
void CommandExecutor::select(BufferCoord anchor, Extend extend) {
  if (extend == Extend::Yes) m.setSelection(anchor, m.caretXY());
  else m.collapseSelection();
}

BufferCoord CommandExecutor::left() const {
  const BufferCoord c = m.caretXY();
  if (c.x > 1) return {c.x - 1, c.y};
  if (c.y > 1) return {static_cast<int>(m.lineText(c.y - 1).size()) + 1, c.y - 1};
  return c;
}

BufferCoord CommandExecutor::right() const {
  const BufferCoord c = m.caretXY();
  if (c.x <= caretLineLength() || m.hasOption(eoScrollPastEol)) return {c.x + 1, c.y};
  if (c.y < m.buffer().count()) return {1, c.y + 1};
  return c;
}

// Word moves stop at word starts; at the end of a line they go on to the next line.
BufferCoord CommandExecutor::wordRight() const {
  const BufferCoord c = m.caretXY();
  if (const int next = nextWordStart(caretLine(), c.x, m.codePage()); next > 0) return {next, c.y};
  if (c.x <= caretLineLength()) return {caretLineLength() + 1, c.y};
  if (c.y < m.buffer().count()) return {1, c.y + 1};
  return c;
}

BufferCoord CommandExecutor::wordLeft() const {
  const BufferCoord c = m.caretXY();
  const int x = std::min(c.x, caretLineLength() + 1);
  if (const int previous = previousWordStart(caretLine(), x, m.codePage()); previous > 0) return {previous, c.y};
  if (c.x > 1) return {1, c.y};
  if (c.y > 1) return {static_cast<int>(m.lineText(c.y - 1).size()) + 1, c.y - 1};
  return c;
}

// A page moves the view and the caret by the lines in the window.
void CommandExecutor::page(int direction, Extend extend) {
  const int step = direction * m.linesInWindow();
  m.setTopLine(m.topLine() + step);
  moveToLine(m.caretXY().y + step, extend);
}

// One line of scrolling; the caret stays on a line in view and the selection stays.
void CommandExecutor::scrollLine(int direction) {
  m.setTopLine(m.topLine() + direction);
  const int bottom = std::min(m.bottomLine(), std::max(1, m.buffer().count()));
  const int y = std::clamp(m.caretXY().y, m.topLine(), std::max(m.topLine(), bottom));
  if (y != m.caretXY().y) m.moveCaret({m.caretXY().x, y});
}

// ---- Other commands --------------------------------------------------------------------------

void CommandExecutor::other(EditorCommand command) {
  if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
    m.gotoBookmark(command - ecGotoMarker0);
    return;
  }
  if (command >= ecSetMarker0 && command <= ecSetMarker9) {
    m.setBookmark(command - ecSetMarker0, m.caretXY());
    return;
  }
  switch (command) {
  case ecUndo: undo(); break;
  case ecRedo: redo(); break;
  case ecCut: cutToClipboard(); break;
  case ecCopy: copyToClipboard(); break;
  case ecPaste: pasteFromClipboard(); break;
  case ecSelectAll: m.selectAll(); break;
  case ecToggleMode:
    m.setInsertMode(m.insertMode() ? EditorMode::Overwrite : EditorMode::Insert);
    break;
  case ecNormalSelect: m.setSelectionMode(SelectionMode::Normal); break;
  case ecColumnSelect: m.setSelectionMode(SelectionMode::Column); break;
  case ecLineSelect: m.setSelectionMode(SelectionMode::Line); break;
  case ecMatchBracket: matchBracket(); break;
  default: break; // ecTab, ecShiftTab: WantTabs is off, Tab is not the editor's key
  }
}

// Moves the caret from the bracket at the caret to its partner, counting nesting of the
// same pair across lines. Nothing happens off a bracket or without a partner.
void CommandExecutor::matchBracket() {
  static constexpr std::string_view kOpen = "([{<";
  static constexpr std::string_view kClose = ")]}>";
  const BufferCoord c = m.caretXY();
  if (c.x > caretLineLength()) return;
  const char here = caretLine()[static_cast<std::size_t>(c.x - 1)];
  const auto open = kOpen.find(here);
  const auto close = kClose.find(here);
  if (open == std::string_view::npos && close == std::string_view::npos) return;
  const bool forward = open != std::string_view::npos;
  const char same = here;
  const char partner = forward ? kClose[open] : kOpen[close];
  const int step = forward ? 1 : -1;

  int depth = 0;
  int y = c.y;
  int i = c.x - 1 + step; // 0-based index in line y
  while (y >= 1 && y <= m.buffer().count()) {
    const std::string_view line = m.lineText(y);
    for (; i >= 0 && i < static_cast<int>(line.size()); i += step) {
      const char ch = line[static_cast<std::size_t>(i)];
      if (ch == same) ++depth;
      else if (ch == partner && depth-- == 0) {
        m.moveCaret({i + 1, y}, Viewport::Scroll::Centre);
        m.collapseSelection();
        return;
      }
    }
    y += step;
    i = forward ? 0 : static_cast<int>(m.lineText(y).size()) - 1;
  }
}

// ---- Undo and redo ---------------------------------------------------------------------------

void CommandExecutor::undo() {
  if (canUndo()) m.buffer().undo();
}

void CommandExecutor::redo() {
  if (canRedo()) m.buffer().redo();
}

void CommandExecutor::typeText(std::string_view text) {
  for (char ch : text) execute(ecChar, ch);
}

// ---- Clipboard -------------------------------------------------------------------------------

// A selection that covers no text (it lies past the end of its lines or of the text) gives
// the clipboard nothing: Copy and Cut then leave what it holds, as with no selection at all.
void CommandExecutor::copyToClipboard() {
  if (!m.host() || !m.selAvail()) return;
  const std::string text = m.selText();
  if (text.empty()) return;
  m.host()->setClipboard(text, m.selectionMode());
}

void CommandExecutor::cutToClipboard() {
  if (m.readOnly() || !m.host() || !m.selAvail()) return;
  const std::string text = m.selText();
  if (text.empty()) return;
  // The clipboard first: when it fails, nothing has been removed.
  m.host()->setClipboard(text, m.selectionMode());
  EditorModel::ChangeScope scope(m);
  m.moveCaret(edits.deleteSelection(UndoKind::Cut));
  m.collapseSelection();
}

void CommandExecutor::pasteFromClipboard() {
  if (m.readOnly() || !m.host()) return;
  const auto clip = m.host()->clipboardText();
  if (!clip || clip->bytes.empty()) return;
  EditorModel::ChangeScope scope(m);
  const BufferCoord pos = m.selAvail() ? edits.deleteSelection(UndoKind::Paste) : m.clamp(m.caretXY());
  m.moveCaret(edits.insertInMode(pos, clip->bytes, clip->mode.value_or(SelectionMode::Normal), UndoKind::Paste));
  m.collapseSelection();
}

void CommandExecutor::setSelText(std::string_view text) {
  if (m.readOnly()) return;
  EditorModel::ChangeScope scope(m);
  const BufferCoord pos = m.selAvail() ? edits.deleteSelection(UndoKind::SetSelText) : m.clamp(m.caretXY());
  m.moveCaret(edits.insertText(pos, text, UndoKind::SetSelText));
  m.collapseSelection();
}

// ---- Drag-and-drop editing -------------------------------------------------------------------

bool CommandExecutor::dropSelectionAt(BufferCoord pos, DropAction action) {
  if (m.readOnly() || !m.selAvail() || !m.hasOption(eoDragDropEditing)) return false;
  pos = m.clamp(pos);
  if (action == DropAction::Move && m.isInSelection(pos)) return false;
  const std::string text = m.selText();
  if (text.empty()) return false; // a block past the end of the text holds nothing to drop
  const SelectionMode mode = m.selectionMode();

  EditorModel::ChangeScope scope(m);
  if (action == DropAction::Move) {
    pos = dropPoint(pos);
    edits.deleteSelection(UndoKind::DragDrop);
  }
  const BufferCoord end = edits.insertInMode(pos, text, mode, UndoKind::DragDrop);
  m.moveCaret(end);
  if (mode != SelectionMode::Line) {
    m.setSelection(pos, m.caretXY());
    return true;
  }
  // Whole lines: select from the first dropped line to the end of the last one.
  const int lastY = end.y - 1;
  m.setSelection({1, pos.y}, {static_cast<int>(m.lineText(lastY).size()) + 1, lastY});
  return true;
}

// Where a moved block lands once it has been removed from its place: a drop point behind it
// moves by the block's size.
BufferCoord CommandExecutor::dropPoint(BufferCoord pos) const {
  const BufferCoord b = m.blockBegin();
  const BufferCoord e = m.blockEnd();
  switch (m.selectionMode()) {
  case SelectionMode::Normal:
    if (pos.y == e.y && pos.x >= e.x) return {b.x + (pos.x - e.x), b.y};
    if (pos.y > e.y) pos.y -= e.y - b.y;
    return pos;
  case SelectionMode::Column:
    if (pos.y >= b.y && pos.y <= e.y && pos.x >= std::max(b.x, e.x)) pos.x -= std::abs(e.x - b.x);
    return pos;
  case SelectionMode::Line:
    if (pos.y > e.y) pos.y -= e.y - b.y + 1;
    return pos;
  }
  return pos;
}
