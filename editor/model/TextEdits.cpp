#include "TextEdits.h"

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

// ---- Editing steps -------------------------------------------------------------------------

void TextEdits::replaceLines(int first, int count, std::vector<std::string> lines, UndoKind kind) {
  EditorModel::ChangeScope scope(m);
  m.buffer().replace(first, count, lines, kind);
}

BufferCoord TextEdits::insertText(BufferCoord pos, std::string_view text, UndoKind kind) {
  // Nothing to insert changes nothing, also past the end of a line: the blanks that fill the
  // gap there are for text that comes after them. So replacing a selection by an empty text
  // removes just what deleting it removes.
  if (text.empty()) return pos;
  const int lineCount = m.buffer().count();
  const bool exists = pos.y <= lineCount;
  std::string line(m.lineText(pos.y));
  const std::size_t at = toIndex(pos.x);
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
  replaceLines(exists ? pos.y - 1 : lineCount, exists ? 1 : 0, std::move(newLines), kind);
  return end;
}

void TextEdits::deleteText(BufferCoord from, BufferCoord to, UndoKind kind) {
  if (from.y > m.buffer().count() || !(from < to)) return;
  to.y = std::min(to.y, m.buffer().count());
  const std::string_view first = m.lineText(from.y);
  std::string head(first.substr(0, std::min(toIndex(from.x), first.size())));
  const std::string_view last = m.lineText(to.y);
  const std::string_view tail = last.substr(std::min(toIndex(to.x), last.size()));
  if (from.y == to.y && head.size() + tail.size() == last.size()) return; // nothing between
  // Joining a line to one whose end the caret stood past fills the gap with blanks.
  if (head.size() < toIndex(from.x) && !tail.empty()) head.append(toIndex(from.x) - head.size(), ' ');
  head.append(tail);
  std::vector<std::string> joined;
  joined.push_back(std::move(head));
  replaceLines(from.y - 1, to.y - from.y + 1, std::move(joined), kind);
}

BufferCoord TextEdits::deleteSelection(UndoKind kind) {
  if (!m.selAvail()) return m.caretXY();
  const BufferCoord b = m.blockBegin();
  const BufferCoord e = m.blockEnd();
  BufferCoord where = b;
  switch (m.selectionMode()) {
  case SelectionMode::Normal:
    deleteText(b, e, kind);
    break;
  case SelectionMode::Column: {
    // Only lines of the text lose columns; a block past the end of the text has none.
    const int left = std::min(b.x, e.x);
    const int right = std::max(b.x, e.x);
    const int last = std::min(e.y, m.buffer().count());
    std::vector<std::string> cut;
    for (int y = b.y; y <= last; ++y) {
      std::string line(m.lineText(y));
      if (toIndex(left) < line.size())
        line.erase(toIndex(left), std::min(line.size(), toIndex(right)) - toIndex(left));
      cut.push_back(std::move(line));
    }
    if (!cut.empty()) replaceLines(b.y - 1, last - b.y + 1, std::move(cut), kind);
    where = {left, b.y};
    break;
  }
  case SelectionMode::Line: {
    const int last = std::min(e.y, m.buffer().count());
    if (last >= b.y) replaceLines(b.y - 1, last - b.y + 1, {}, kind);
    where = {1, b.y};
    break;
  }
  }
  where = m.clamp(where);
  m.setSelection(where, where);
  return where;
}

BufferCoord TextEdits::insertInMode(BufferCoord pos, std::string_view text, SelectionMode mode,
                                    UndoKind kind) {
  if (mode == SelectionMode::Normal) return insertText(pos, text, kind);
  auto pieces = splitLines(text);
  if (mode == SelectionMode::Line) {
    // Whole lines go in before the caret's line; a final line break ends the last one.
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    std::vector<std::string> lines(pieces.begin(), pieces.end());
    const int first = std::min(pos.y - 1, m.buffer().count());
    replaceLines(first, 0, std::move(lines), kind);
    return {1, first + 1 + static_cast<int>(pieces.size())};
  }
  // Column: each piece goes into the same column of the next line, lines added as needed.
  const int existing = std::clamp(m.buffer().count() - (pos.y - 1), 0, static_cast<int>(pieces.size()));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string line(m.lineText(pos.y + static_cast<int>(i)));
    if (line.size() < toIndex(pos.x)) line.append(toIndex(pos.x) - line.size(), ' ');
    line.insert(toIndex(pos.x), pieces[i]);
    lines.push_back(std::move(line));
  }
  replaceLines(pos.y - 1, existing, std::move(lines), kind);
  return {pos.x + static_cast<int>(pieces.back().size()), pos.y + static_cast<int>(pieces.size()) - 1};
}
