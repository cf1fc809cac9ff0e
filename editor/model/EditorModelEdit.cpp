// Editing primitives, undo and redo, the clipboard and drag-and-drop editing of EditorModel.
// The rules of the undo history are written down in UndoList.h.

#include "EditorModel.h"

#include <algorithm>
#include <utility>

namespace {

// The text's lines: split at "\r\n", "\n" and "\r". Always at least one piece.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    pieces.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::size_t toIndex(int column) { return static_cast<std::size_t>(std::max(column, 1) - 1); }

} // namespace

// ---- Changes and the undo history --------------------------------------------------------

void EditorModel::beginChange() {
  if (m_changeDepth++ > 0) return;
  m_currentChange = m_nextChange++;
  m_changeBefore = editState();
}

void EditorModel::endChange() {
  if (--m_changeDepth > 0) return;
  m_undoList.setAfterState(m_currentChange, editState());
}

EditState EditorModel::editState() const {
  return EditState{m_caret, m_anchor, m_active, m_selectionMode};
}

void EditorModel::restoreEditState(const EditState &state) {
  setSelectionMode(state.mode);
  moveCaret(state.caret);
  setSelection(clamp(state.anchor), clamp(state.active));
}

void EditorModel::clearHistories() {
  m_undoList.clear();
  m_redoList.clear();
}

void EditorModel::replaceLines(int first, int count, std::vector<std::string> newLines,
                               UndoKind kind) {
  // A run that reaches past the last line replaces only the lines that exist, so the
  // entry records exactly what the splice did.
  first = std::clamp(first, 0, lineCount());
  count = std::clamp(count, 0, lineCount() - first);
  ChangeScope scope(*this);
  UndoEntry entry;
  entry.kind = kind;
  entry.change = m_currentChange;
  entry.serial = m_nextSerial++;
  entry.firstLine = first;
  entry.newLines = newLines;
  entry.before = m_changeBefore;
  entry.oldLines = spliceLines(first, count, std::move(newLines));
  m_undoList.push(std::move(entry));
  m_redoList.clear(); // a new change makes the undone ones unreachable
}

void EditorModel::applyEntry(const UndoEntry &entry, bool forward) {
  const auto &from = forward ? entry.oldLines : entry.newLines;
  const auto &to = forward ? entry.newLines : entry.oldLines;
  spliceLines(entry.firstLine, static_cast<int>(from.size()), to);
}

// Moves whole changes from one history to the other, applying them, and goes on with
// older changes of the same kind under eoGroupUndo.
void EditorModel::takeBack(UndoList &from, UndoList &to, bool forward) {
  const UndoKind kind = from.top().kind;
  std::uint64_t change = from.top().change;
  EditState state;
  for (;;) {
    UndoEntry entry = from.pop();
    applyEntry(entry, forward);
    state = forward ? entry.after : entry.before;
    to.push(std::move(entry));
    if (from.empty()) break;
    if (from.top().change == change) continue;
    if (!hasOption(eoGroupUndo) || from.top().kind != kind) break;
    change = from.top().change;
  }
  restoreEditState(state);
}

void EditorModel::undo() {
  if (!canUndo()) return;
  takeBack(m_undoList, m_redoList, false);
}

void EditorModel::redo() {
  if (!canRedo()) return;
  takeBack(m_redoList, m_undoList, true);
}

// ---- Editing primitives --------------------------------------------------------------------

BufferCoord EditorModel::insertText(BufferCoord pos, std::string_view text, UndoKind kind) {
  const bool exists = pos.y <= lineCount();
  std::string line = exists ? m_lines[static_cast<std::size_t>(pos.y - 1)] : std::string();
  const std::size_t at = toIndex(pos.x);
  if (text.empty() && (at <= line.size() || !exists)) return pos;
  if (line.size() < at) line.append(at - line.size(), ' '); // typing past the end of line
  const std::string tail = line.substr(at);
  line.resize(at);

  const auto pieces = splitLines(text);
  std::vector<std::string> newLines;
  newLines.reserve(pieces.size());
  newLines.push_back(std::move(line.append(pieces.front())));
  for (std::size_t i = 1; i < pieces.size(); ++i) newLines.emplace_back(pieces[i]);
  const int lastLength = static_cast<int>(newLines.back().size());
  newLines.back().append(tail);

  const BufferCoord end{lastLength + 1, pos.y + static_cast<int>(pieces.size()) - 1};
  replaceLines(exists ? pos.y - 1 : lineCount(), exists ? 1 : 0, std::move(newLines), kind);
  return end;
}

void EditorModel::deleteText(BufferCoord from, BufferCoord to, UndoKind kind) {
  if (from.y > lineCount() || !(from < to)) return;
  to.y = std::min(to.y, lineCount());
  std::string head(lineText(from.y).substr(0, std::min(toIndex(from.x), lineText(from.y).size())));
  const std::string_view last = lineText(to.y);
  const std::string_view tail = last.substr(std::min(toIndex(to.x), last.size()));
  if (from.y == to.y && head.size() + tail.size() == last.size()) return; // nothing between
  // Joining a line to one whose end the caret stood past fills the gap with blanks.
  if (head.size() < toIndex(from.x) && !tail.empty()) head.append(toIndex(from.x) - head.size(), ' ');
  head.append(tail);
  std::vector<std::string> joined;
  joined.push_back(std::move(head));
  replaceLines(from.y - 1, to.y - from.y + 1, std::move(joined), kind);
}

BufferCoord EditorModel::deleteSelection(UndoKind kind) {
  if (!selAvail()) return m_caret;
  const BufferCoord b = blockBegin();
  const BufferCoord e = blockEnd();
  BufferCoord where = b;
  switch (m_selectionMode) {
  case SelectionMode::Normal:
    deleteText(b, e, kind);
    break;
  case SelectionMode::Column: {
    // Only lines of the text lose columns; a block past the end of the text has none.
    const int left = std::min(b.x, e.x);
    const int right = std::max(b.x, e.x);
    const int last = std::min(e.y, lineCount());
    std::vector<std::string> cut;
    for (int y = b.y; y <= last; ++y) {
      std::string line(lineText(y));
      if (toIndex(left) < line.size())
        line.erase(toIndex(left), std::min(line.size(), toIndex(right)) - toIndex(left));
      cut.push_back(std::move(line));
    }
    if (!cut.empty()) replaceLines(b.y - 1, last - b.y + 1, std::move(cut), kind);
    where = {left, b.y};
    break;
  }
  case SelectionMode::Line: {
    const int last = std::min(e.y, lineCount());
    if (last >= b.y) replaceLines(b.y - 1, last - b.y + 1, {}, kind);
    where = {1, b.y};
    break;
  }
  }
  where = clamp(where);
  setSelection(where, where);
  return where;
}

BufferCoord EditorModel::insertInMode(BufferCoord pos, std::string_view text, SelectionMode mode,
                                      UndoKind kind) {
  if (mode == SelectionMode::Normal) return insertText(pos, text, kind);
  auto pieces = splitLines(text);
  if (mode == SelectionMode::Line) {
    // Whole lines go in before the caret's line; a final line break ends the last one.
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    std::vector<std::string> lines(pieces.begin(), pieces.end());
    const int first = std::min(pos.y - 1, lineCount());
    replaceLines(first, 0, std::move(lines), kind);
    return {1, first + 1 + static_cast<int>(pieces.size())};
  }
  // Column: each piece goes into the same column of the next line, lines added as needed.
  const int existing = std::clamp(lineCount() - (pos.y - 1), 0, static_cast<int>(pieces.size()));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string line(lineText(pos.y + static_cast<int>(i)));
    if (line.size() < toIndex(pos.x)) line.append(toIndex(pos.x) - line.size(), ' ');
    line.insert(toIndex(pos.x), pieces[i]);
    lines.push_back(std::move(line));
  }
  replaceLines(pos.y - 1, existing, std::move(lines), kind);
  return {pos.x + static_cast<int>(pieces.back().size()), pos.y + static_cast<int>(pieces.size()) - 1};
}

void EditorModel::setSelText(std::string_view text) {
  if (m_readOnly) return;
  ChangeScope scope(*this);
  const BufferCoord pos = selAvail() ? deleteSelection(UndoKind::SetSelText) : clamp(m_caret);
  moveCaret(insertText(pos, text, UndoKind::SetSelText));
  collapseSelection();
}

// ---- Clipboard ---------------------------------------------------------------------------

// A selection that covers no text (it lies past the end of its lines or of the text) gives
// the clipboard nothing: Copy and Cut then leave what it holds, as with no selection at all.
void EditorModel::copyToClipboard() {
  if (!m_host || !selAvail()) return;
  const std::string text = selText();
  if (text.empty()) return;
  m_host->setClipboard(text, m_selectionMode);
}

void EditorModel::cutToClipboard() {
  if (m_readOnly || !m_host || !selAvail()) return;
  const std::string text = selText();
  if (text.empty()) return;
  // The clipboard first: when it fails, nothing has been removed.
  m_host->setClipboard(text, m_selectionMode);
  ChangeScope scope(*this);
  moveCaret(deleteSelection(UndoKind::Cut));
  collapseSelection();
}

void EditorModel::pasteFromClipboard() {
  if (m_readOnly || !m_host) return;
  const auto clip = m_host->clipboardText();
  if (!clip || clip->bytes.empty()) return;
  ChangeScope scope(*this);
  const BufferCoord pos = selAvail() ? deleteSelection(UndoKind::Paste) : clamp(m_caret);
  moveCaret(insertInMode(pos, clip->bytes, clip->mode.value_or(SelectionMode::Normal),
                         UndoKind::Paste));
  collapseSelection();
}

// ---- Drag-and-drop editing ---------------------------------------------------------------

bool EditorModel::dropSelectionAt(BufferCoord pos, DropAction action) {
  if (m_readOnly || !selAvail() || !hasOption(eoDragDropEditing)) return false;
  pos = clamp(pos);
  if (action == DropAction::Move && isInSelection(pos)) return false;
  const std::string text = selText();
  if (text.empty()) return false; // a block past the end of the text holds nothing to drop
  const SelectionMode mode = m_selectionMode;
  const BufferCoord b = blockBegin();
  const BufferCoord e = blockEnd();

  ChangeScope scope(*this);
  if (action == DropAction::Move) {
    // Removing the block moves a drop point behind it by the block's size.
    switch (mode) {
    case SelectionMode::Normal:
      if (pos.y == e.y && pos.x >= e.x) pos = {b.x + (pos.x - e.x), b.y};
      else if (pos.y > e.y) pos.y -= e.y - b.y;
      break;
    case SelectionMode::Column:
      if (pos.y >= b.y && pos.y <= e.y && pos.x >= std::max(b.x, e.x))
        pos.x -= std::abs(e.x - b.x);
      break;
    case SelectionMode::Line:
      if (pos.y > e.y) pos.y -= e.y - b.y + 1;
      break;
    }
    deleteSelection(UndoKind::DragDrop);
  }
  const BufferCoord end = insertInMode(pos, text, mode, UndoKind::DragDrop);
  moveCaret(end);
  if (mode != SelectionMode::Line) {
    setSelection(pos, m_caret);
    return true;
  }
  // Whole lines: select from the first dropped line to the end of the last one.
  const int lastY = end.y - 1;
  setSelection({1, pos.y}, {static_cast<int>(lineText(lastY).size()) + 1, lastY});
  return true;
}
