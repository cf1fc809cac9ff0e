#include "CommandExecutor.h"

#include "LineText.h"

#include <algorithm>
#include <string>
#include <utility>

void CommandExecutor::execute(EditorCommand command, char ch) {
  if (move(command)) return;
  if (edit(command, ch)) return;
  other(command);
}

// ---- Movement --------------------------------------------------------------------------------

bool CommandExecutor::move(EditorCommand command) {
  const Extend extend = command >= ecSelLeft && command <= ecSelEditorBottom ? Extend::Yes : Extend::No;
  const BufferCoord caret = m.m_caret;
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
    moveToLine(std::min(m.m_view.bottomLine(), m.lineCount()), extend);
    return true;
  case ecEditorTop: case ecSelEditorTop: moveTo({1, 1}, extend); return true;
  case ecEditorBottom: case ecSelEditorBottom:
    moveTo({static_cast<int>(m.lineText(m.lineCount()).size()) + 1, m.lineCount()}, extend);
    return true;
  case ecScrollUp: scrollLine(-1); return true;
  case ecScrollDown: scrollLine(1); return true;
  default: return false;
  }
}

void CommandExecutor::moveTo(BufferCoord pos, Extend extend) {
  const BufferCoord anchor = m.m_anchor == m.m_active ? m.m_caret : m.m_anchor;
  m.moveCaret(pos);
  if (extend == Extend::Yes) m.setSelection(anchor, m.m_caret);
  else m.collapseSelection();
}

// Vertical moves keep the caret's column. With eoKeepCaretX the column wanted at the start
// of a run of vertical moves is kept even where a short line clamped the caret.
void CommandExecutor::moveToLine(int y, Extend extend) {
  const int wanted = m.hasOption(eoKeepCaretX) && m.m_keptX > 0 ? m.m_keptX : m.m_caret.x;
  moveTo({wanted, y}, extend);
  if (m.hasOption(eoKeepCaretX)) m.m_keptX = wanted;
}

BufferCoord CommandExecutor::left() const {
  const BufferCoord c = m.m_caret;
  if (c.x > 1) return {c.x - 1, c.y};
  if (c.y > 1) return {static_cast<int>(m.lineText(c.y - 1).size()) + 1, c.y - 1};
  return c;
}

BufferCoord CommandExecutor::right() const {
  const BufferCoord c = m.m_caret;
  if (c.x <= caretLineLength() || m.hasOption(eoScrollPastEol)) return {c.x + 1, c.y};
  if (c.y < m.lineCount()) return {1, c.y + 1};
  return c;
}

// Word moves stop at word starts; at the end of a line they go on to the next line.
BufferCoord CommandExecutor::wordRight() const {
  const BufferCoord c = m.m_caret;
  if (const int next = nextWordStart(caretLine(), c.x); next > 0) return {next, c.y};
  if (c.x <= caretLineLength()) return {caretLineLength() + 1, c.y};
  if (c.y < m.lineCount()) return {1, c.y + 1};
  return c;
}

BufferCoord CommandExecutor::wordLeft() const {
  const BufferCoord c = m.m_caret;
  const int x = std::min(c.x, caretLineLength() + 1);
  if (const int previous = previousWordStart(caretLine(), x); previous > 0) return {previous, c.y};
  if (c.x > 1) return {1, c.y};
  if (c.y > 1) return {static_cast<int>(m.lineText(c.y - 1).size()) + 1, c.y - 1};
  return c;
}

// A page moves the view and the caret by the lines in the window.
void CommandExecutor::page(int direction, Extend extend) {
  const int step = direction * m.linesInWindow();
  m.setTopLine(m.topLine() + step);
  moveToLine(m.m_caret.y + step, extend);
}

// One line of scrolling; the caret stays on a line in view and the selection stays.
void CommandExecutor::scrollLine(int direction) {
  m.setTopLine(m.topLine() + direction);
  const int bottom = std::min(m.m_view.bottomLine(), std::max(1, m.lineCount()));
  const int y = std::clamp(m.m_caret.y, m.topLine(), std::max(m.topLine(), bottom));
  if (y != m.m_caret.y) m.moveCaret({m.m_caret.x, y});
}

// ---- Editing ---------------------------------------------------------------------------------

bool CommandExecutor::edit(EditorCommand command, char ch) {
  switch (command) {
  case ecChar: case ecDeleteChar: case ecDeleteLastChar: case ecDeleteWord:
  case ecDeleteLastWord: case ecDeleteEOL: case ecDeleteLine: case ecLineBreak:
  case ecInsertLine: case ecBlockIndent: case ecBlockUnindent:
    break;
  default:
    return false;
  }
  if (m.m_readOnly) return true;
  EditorModel::ChangeScope scope(m);
  switch (command) {
  case ecChar: typeChar(ch); break;
  case ecDeleteChar: deleteChar(); break;
  case ecDeleteLastChar: deleteLastChar(); break;
  case ecDeleteWord: deleteWord(); break;
  case ecDeleteLastWord: deleteLastWord(); break;
  case ecDeleteEOL: deleteToEndOfLine(); break;
  case ecDeleteLine: deleteLine(); break;
  case ecLineBreak: lineBreak(); break;
  case ecInsertLine: insertLine(); break;
  case ecBlockIndent: blockIndent(); break;
  case ecBlockUnindent: blockUnindent(); break;
  default: break;
  }
  // Block indents keep their selection; every other edit leaves none.
  if (command != ecBlockIndent && command != ecBlockUnindent) m.collapseSelection();
  return true;
}

void CommandExecutor::typeChar(char ch) {
  if (static_cast<unsigned char>(ch) < 0x20) return; // control characters are not typed
  BufferCoord pos = m.clamp(m.m_caret);
  if (m.selAvail()) {
    pos = m.deleteSelection(UndoKind::Typing);
  } else if (!m.m_insertMode && pos.x <= caretLineLength()) {
    std::vector<std::string> line{std::string(caretLine())};
    line.front()[static_cast<std::size_t>(pos.x - 1)] = ch;
    m.replaceLines(pos.y - 1, 1, std::move(line), UndoKind::Typing);
    m.moveCaret({pos.x + 1, pos.y});
    return;
  }
  m.moveCaret(m.insertText(pos, std::string_view(&ch, 1), UndoKind::Typing));
}

void CommandExecutor::deleteChar() {
  if (m.selAvail()) {
    m.moveCaret(m.deleteSelection(UndoKind::DeleteChar));
    return;
  }
  const BufferCoord c = m.m_caret;
  if (c.x <= caretLineLength()) m.deleteText(c, {c.x + 1, c.y}, UndoKind::DeleteChar);
  else if (c.y < m.lineCount()) m.deleteText(c, {1, c.y + 1}, UndoKind::DeleteChar);
}

void CommandExecutor::deleteLastChar() {
  if (m.selAvail()) {
    m.moveCaret(m.deleteSelection(UndoKind::DeleteLastChar));
    return;
  }
  const BufferCoord c = m.m_caret;
  if (c.x > caretLineLength() + 1) { // past the end of the line: only the caret steps back
    m.moveCaret({c.x - 1, c.y});
    return;
  }
  if (c.x == 1) {
    joinWithLineAbove(UndoKind::DeleteLastChar);
    return;
  }
  const bool inIndent = leadingBlankCount(caretLine()) >= c.x - 1;
  const int target = m.hasOption(eoSmartTabDelete) && inIndent ? smartTabColumn() : c.x - 1;
  m.deleteText({target, c.y}, c, UndoKind::DeleteLastChar);
  m.moveCaret({target, c.y});
}

// From the start of a line, deleting backwards removes the line break before it: the caret
// ends where the line above ended. Nothing happens on the first line.
void CommandExecutor::joinWithLineAbove(UndoKind kind) {
  const BufferCoord c = m.m_caret;
  if (c.y == 1) return;
  const int joint = static_cast<int>(m.lineText(c.y - 1).size()) + 1;
  m.deleteText({joint, c.y - 1}, c, kind);
  m.moveCaret({joint, c.y - 1});
}

// The column BkSp goes back to inside leading blanks: the indentation of the nearest
// line above that is indented less than the caret (lines of blanks alone do not count).
// Without such a line it deletes one blank like a plain BkSp.
int CommandExecutor::smartTabColumn() const {
  const BufferCoord c = m.m_caret;
  const int caretIndent = displayColumn(caretLine(), c.x) - 1;
  for (int y = c.y - 1; y >= 1; --y) {
    const std::string_view line = m.lineText(y);
    const int blanks = leadingBlankCount(line);
    if (blanks == static_cast<int>(line.size())) continue;
    const int indent = displayColumn(line, blanks + 1) - 1;
    if (indent < caretIndent) return std::min(c.x - 1, charColumn(caretLine(), indent + 1));
  }
  return c.x - 1;
}

void CommandExecutor::deleteWord() {
  const BufferCoord c = m.m_caret;
  if (c.x > caretLineLength()) {
    if (c.y < m.lineCount()) m.deleteText(c, {1, c.y + 1}, UndoKind::DeleteWord);
    return;
  }
  const int next = nextWordStart(caretLine(), c.x);
  m.deleteText(c, {next > 0 ? next : caretLineLength() + 1, c.y}, UndoKind::DeleteWord);
}

void CommandExecutor::deleteLastWord() {
  const BufferCoord c = m.m_caret;
  if (c.x == 1) {
    joinWithLineAbove(UndoKind::DeleteLastWord);
    return;
  }
  const int x = std::min(c.x, caretLineLength() + 1);
  const int start = std::max(1, previousWordStart(caretLine(), x));
  m.deleteText({start, c.y}, {x, c.y}, UndoKind::DeleteLastWord);
  m.moveCaret({start, c.y});
}

void CommandExecutor::deleteToEndOfLine() {
  const BufferCoord c = m.m_caret;
  if (c.x <= caretLineLength()) m.deleteText(c, {caretLineLength() + 1, c.y}, UndoKind::DeleteEol);
}

void CommandExecutor::deleteLine() {
  if (m.lineCount() == 0) return;
  const int y = m.m_caret.y;
  if (m.lineCount() == 1) {
    if (m.lineText(1).empty()) return;
    m.replaceLines(0, 1, {std::string()}, UndoKind::DeleteLine);
  } else {
    m.replaceLines(y - 1, 1, {}, UndoKind::DeleteLine);
  }
  m.moveCaret({1, y});
}

void CommandExecutor::lineBreak() {
  BufferCoord pos = m.selAvail() ? m.deleteSelection(UndoKind::LineBreak) : m.clamp(m.m_caret);
  const std::string_view line = m.lineText(pos.y);
  pos.x = std::min(pos.x, static_cast<int>(line.size()) + 1); // no blanks before a break
  std::string text = "\n";
  if (m.hasOption(eoAutoIndent)) text.append(static_cast<std::size_t>(indentFor(pos)), ' ');
  m.moveCaret(m.insertText(pos, text, UndoKind::LineBreak));
}

// The blanks a new line starts with: the indentation of the caret's line, but no more
// than the caret's own column; on an empty line, the indentation of the nearest
// non-empty line above.
int CommandExecutor::indentFor(BufferCoord pos) const {
  const std::string_view line = m.lineText(pos.y);
  if (!line.empty()) {
    const int indent = displayColumn(line, leadingBlankCount(line) + 1) - 1;
    return std::min(indent, displayColumn(line, pos.x) - 1);
  }
  for (int y = pos.y - 1; y >= 1; --y) {
    const std::string_view above = m.lineText(y);
    if (!above.empty()) return displayColumn(above, leadingBlankCount(above) + 1) - 1;
  }
  return 0;
}

void CommandExecutor::insertLine() {
  const BufferCoord caret = m.clamp(m.m_caret);
  BufferCoord pos = caret;
  pos.x = std::min(pos.x, caretLineLength() + 1);
  m.insertText(pos, "\n", UndoKind::InsertLine);
  m.moveCaret(caret);
}

std::pair<int, int> CommandExecutor::blockLines() const {
  if (!m.selAvail()) return {m.m_caret.y, std::min(m.m_caret.y, m.lineCount())};
  const BufferCoord b = m.blockBegin();
  const BufferCoord e = m.blockEnd();
  // A normal selection that ends at the start of a line does not take that line along;
  // a selection in an empty document has no lines to indent.
  const bool skipLast = m.m_selectionMode == SelectionMode::Normal && e.x == 1 && e.y > b.y;
  return {b.y, std::min(skipLast ? e.y - 1 : e.y, m.lineCount())};
}

// Moves the caret and the selection ends on the block's lines by each line's shift; a
// selection end at column 1 stays there so that the selection keeps whole lines.
void CommandExecutor::shiftBlockPositions(int first, const std::vector<int> &shift) {
  const bool keepColumnOne = m.selAvail();
  auto moved = [&](BufferCoord p) {
    if (p.y < first || p.y >= first + static_cast<int>(shift.size())) return p;
    if (keepColumnOne && p.x == 1) return p;
    p.x = std::max(1, p.x + shift[static_cast<std::size_t>(p.y - first)]);
    return p;
  };
  const BufferCoord anchor = m.clamp(moved(m.m_anchor));
  const BufferCoord active = m.clamp(moved(m.m_active));
  m.moveCaret(moved(m.m_caret));
  m.setSelection(anchor, active);
}

void CommandExecutor::blockIndent() {
  const auto [first, last] = blockLines();
  if (last < first) return;
  const std::string indent(static_cast<std::size_t>(m.blockIndent()), ' ');
  std::vector<std::string> lines;
  for (int y = first; y <= last; ++y) lines.push_back(indent + std::string(m.lineText(y)));
  m.replaceLines(first - 1, last - first + 1, std::move(lines), UndoKind::Indent);
  shiftBlockPositions(first, std::vector<int>(static_cast<std::size_t>(last - first + 1), m.blockIndent()));
}

void CommandExecutor::blockUnindent() {
  const auto [first, last] = blockLines();
  if (last < first) return;
  std::vector<std::string> lines;
  std::vector<int> shift;
  bool changed = false;
  for (int y = first; y <= last; ++y) {
    std::string line(m.lineText(y));
    // A leading tab is one level; otherwise up to blockIndent() blanks.
    int removed = !line.empty() && line[0] == '\t' ? 1 : 0;
    if (removed == 0)
      while (removed < m.blockIndent() && removed < static_cast<int>(line.size()) &&
             line[static_cast<std::size_t>(removed)] == ' ')
        ++removed;
    line.erase(0, static_cast<std::size_t>(removed));
    changed = changed || removed > 0;
    shift.push_back(-removed);
    lines.push_back(std::move(line));
  }
  if (!changed) return;
  m.replaceLines(first - 1, last - first + 1, std::move(lines), UndoKind::Unindent);
  shiftBlockPositions(first, shift);
}

// ---- Other commands --------------------------------------------------------------------------

void CommandExecutor::other(EditorCommand command) {
  if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
    m.gotoBookmark(command - ecGotoMarker0);
    return;
  }
  if (command >= ecSetMarker0 && command <= ecSetMarker9) {
    m.setBookmark(command - ecSetMarker0, m.m_caret);
    return;
  }
  switch (command) {
  case ecUndo: m.undo(); break;
  case ecRedo: m.redo(); break;
  case ecCut: m.cutToClipboard(); break;
  case ecCopy: m.copyToClipboard(); break;
  case ecPaste: m.pasteFromClipboard(); break;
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
  const BufferCoord c = m.m_caret;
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
  while (y >= 1 && y <= m.lineCount()) {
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
