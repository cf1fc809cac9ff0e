// The editing commands: typing, deleting, line breaks and block indents.

#include "CommandExecutor.h"

#include "LineText.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace ctl;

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
  if (m.readOnly()) return true;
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
  BufferCoord pos = m.clamp(m.caretXY());
  if (m.selAvail()) {
    pos = edits.deleteSelection(UndoKind::Typing);
  } else if (!m.insertMode() && pos.x <= caretLineLength()) {
    std::vector<std::string> line{std::string(caretLine())};
    line.front()[static_cast<std::size_t>(pos.x - 1)] = ch;
    edits.replaceLines(pos.y - 1, 1, std::move(line), UndoKind::Typing);
    m.moveCaret({pos.x + 1, pos.y});
    return;
  }
  m.moveCaret(edits.insertText(pos, std::string_view(&ch, 1), UndoKind::Typing));
}

void CommandExecutor::deleteChar() {
  if (m.selAvail()) {
    m.moveCaret(edits.deleteSelection(UndoKind::DeleteChar));
    return;
  }
  const BufferCoord c = m.caretXY();
  if (c.x <= caretLineLength()) edits.deleteText(c, {c.x + 1, c.y}, UndoKind::DeleteChar);
  else if (c.y < m.buffer().count()) edits.deleteText(c, {1, c.y + 1}, UndoKind::DeleteChar);
}

void CommandExecutor::deleteLastChar() {
  if (m.selAvail()) {
    m.moveCaret(edits.deleteSelection(UndoKind::DeleteLastChar));
    return;
  }
  const BufferCoord c = m.caretXY();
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
  edits.deleteText({target, c.y}, c, UndoKind::DeleteLastChar);
  m.moveCaret({target, c.y});
}

// From the start of a line, deleting backwards removes the line break before it: the caret
// ends where the line above ended. Nothing happens on the first line.
void CommandExecutor::joinWithLineAbove(UndoKind kind) {
  const BufferCoord c = m.caretXY();
  if (c.y == 1) return;
  const int joint = static_cast<int>(m.lineText(c.y - 1).size()) + 1;
  edits.deleteText({joint, c.y - 1}, c, kind);
  m.moveCaret({joint, c.y - 1});
}

// The column BkSp goes back to inside leading blanks: the indentation of the nearest
// line above that is indented less than the caret (lines of blanks alone do not count).
// Without such a line it deletes one blank like a plain BkSp.
int CommandExecutor::smartTabColumn() const {
  const BufferCoord c = m.caretXY();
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
  const BufferCoord c = m.caretXY();
  if (c.x > caretLineLength()) {
    if (c.y < m.buffer().count()) edits.deleteText(c, {1, c.y + 1}, UndoKind::DeleteWord);
    return;
  }
  const int next = nextWordStart(caretLine(), c.x, m.codePage());
  edits.deleteText(c, {next > 0 ? next : caretLineLength() + 1, c.y}, UndoKind::DeleteWord);
}

void CommandExecutor::deleteLastWord() {
  const BufferCoord c = m.caretXY();
  if (c.x == 1) {
    joinWithLineAbove(UndoKind::DeleteLastWord);
    return;
  }
  const int x = std::min(c.x, caretLineLength() + 1);
  const int start = std::max(1, previousWordStart(caretLine(), x, m.codePage()));
  edits.deleteText({start, c.y}, {x, c.y}, UndoKind::DeleteLastWord);
  m.moveCaret({start, c.y});
}

void CommandExecutor::deleteToEndOfLine() {
  const BufferCoord c = m.caretXY();
  if (c.x <= caretLineLength()) edits.deleteText(c, {caretLineLength() + 1, c.y}, UndoKind::DeleteEol);
}

void CommandExecutor::deleteLine() {
  if (m.buffer().count() == 0) return;
  const int y = m.caretXY().y;
  if (m.buffer().count() == 1) {
    if (m.lineText(1).empty()) return;
    edits.replaceLines(0, 1, {std::string()}, UndoKind::DeleteLine);
  } else {
    edits.replaceLines(y - 1, 1, {}, UndoKind::DeleteLine);
  }
  m.moveCaret({1, y});
}

void CommandExecutor::lineBreak() {
  BufferCoord pos = m.selAvail() ? edits.deleteSelection(UndoKind::LineBreak) : m.clamp(m.caretXY());
  const std::string_view line = m.lineText(pos.y);
  pos.x = std::min(pos.x, static_cast<int>(line.size()) + 1); // no blanks before a break
  std::string text = "\n";
  if (m.hasOption(eoAutoIndent)) text.append(static_cast<std::size_t>(indentFor(pos)), ' ');
  m.moveCaret(edits.insertText(pos, text, UndoKind::LineBreak));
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
  const BufferCoord caret = m.clamp(m.caretXY());
  BufferCoord pos = caret;
  pos.x = std::min(pos.x, caretLineLength() + 1);
  edits.insertText(pos, "\n", UndoKind::InsertLine);
  m.moveCaret(caret);
}

std::pair<int, int> CommandExecutor::blockLines() const {
  if (!m.selAvail()) return {m.caretXY().y, std::min(m.caretXY().y, m.buffer().count())};
  const BufferCoord b = m.blockBegin();
  const BufferCoord e = m.blockEnd();
  // A normal selection that ends at the start of a line does not take that line along;
  // a selection in an empty document has no lines to indent.
  const bool skipLast = m.selectionMode() == SelectionMode::Normal && e.x == 1 && e.y > b.y;
  return {b.y, std::min(skipLast ? e.y - 1 : e.y, m.buffer().count())};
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
  const EditState state = m.editState();
  const BufferCoord anchor = m.clamp(moved(state.anchor));
  const BufferCoord active = m.clamp(moved(state.active));
  m.moveCaret(moved(state.caret));
  m.setSelection(anchor, active);
}

void CommandExecutor::blockIndent() {
  const auto [first, last] = blockLines();
  if (last < first) return;
  const std::string indent(static_cast<std::size_t>(m.blockIndent()), ' ');
  std::vector<std::string> lines;
  for (int y = first; y <= last; ++y) lines.push_back(indent + std::string(m.lineText(y)));
  edits.replaceLines(first - 1, last - first + 1, std::move(lines), UndoKind::Indent);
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
  edits.replaceLines(first - 1, last - first + 1, std::move(lines), UndoKind::Unindent);
  shiftBlockPositions(first, shift);
}
