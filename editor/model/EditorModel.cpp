// The caret, the selection, the bookmarks, the viewport and the mouse helpers over the line
// buffer, and what the model does when the buffer tells it that lines changed.

#include "EditorModel.h"

#include "LineText.h"

#include <algorithm>
#include <span>

using namespace ctl;

// Keeps the caret, selection, bookmarks and scroll position in step with a line buffer it listens
// to. Buffer changes arrive through textReplaced(), linesReplaced() and stateRestored(); user
// actions arrive through moveCaret(), setSelection() and the operations built on them. Apart from
// the read-only switch, both routes report through the notify helpers, which call the host at once
// or, during an update, only set a flag that the outermost endUpdate() turns into one call.
// moveCaret() clamps its position but setSelection() does not, so its callers pass positions that
// are already clamped.
EditorModel::EditorModel() { m_buffer.setListener(this); }
EditorModel::~EditorModel() { m_buffer.setListener(nullptr); }

std::string_view EditorModel::lineText(int y) const {
  if (y < 1 || y > lineCount()) return {};
  return m_buffer.line(y - 1);
}

// ---- Update state -----------------------------------------------------------------------

void EditorModel::beginUpdate() { ++m_updateCount; }

void EditorModel::endUpdate() {
  // An endUpdate() without a matching beginUpdate() is ignored, so the count cannot go below zero.
  if (m_updateCount == 0) return;
  if (--m_updateCount > 0) return;
  if (!m_changedWhileUpdating) return;
  // Cleared before the call, so an update the host opens inside updateEnded() starts with a clean
  // flag.
  m_changedWhileUpdating = false;
  if (m_host) m_host->updateEnded();
}

void EditorModel::notifyLinesSpliced(const LinesReplaced &change) {
  // An empty splice must not set the flag either, or an update that changed nothing would end in a
  // full repaint.
  if (change.removed == 0 && change.inserted == 0) return;
  if (updating()) m_changedWhileUpdating = true;
  else if (m_host) m_host->linesSpliced(change.index, change.removed, change.inserted);
}

void EditorModel::notifyCaret() {
  if (updating()) m_changedWhileUpdating = true;
  else if (m_host) m_host->caretMoved();
}

void EditorModel::notifySelection() {
  if (updating()) m_changedWhileUpdating = true;
  else if (m_host) m_host->selectionChanged();
}

void EditorModel::notifyScroll() {
  if (updating()) m_changedWhileUpdating = true;
  else if (m_host) m_host->viewScrolled();
}

void EditorModel::setReadOnly(bool readOnly) {
  if (m_readOnly == readOnly) return;
  m_readOnly = readOnly;
  if (m_host) m_host->readOnlyChanged();
}

// ---- What the buffer tells -------------------------------------------------------------------

void EditorModel::textReplaced() {
  // The bracket folds the whole reset into one updateEnded(); inside a caller's own update it only
  // leaves the flag set.
  beginUpdate();
  // Measured before the view is reset, because setLeftChar() below is given the new maximum width.
  noteAllLineWidths();
  m_bookmarks = {};
  m_caret = m_anchor = m_active = BufferCoord{};
  m_selectionMode = SelectionMode::Normal;
  m_view.setTopLine(1, lineCount());
  m_view.setLeftChar(1, m_maxScrollWidth);
  // Set by hand: the members above are assigned directly, past the notify helpers, and endUpdate()
  // would otherwise tell the host nothing.
  m_changedWhileUpdating = true;
  endUpdate();
}

// Keeps bookmarks, caret and selection on their lines and tells the host what changed. The
// command or the state undo restores then puts the caret where it belongs.
void EditorModel::linesReplaced(const LinesReplaced &change) {
  // Only the new lines are measured. The maximum can grow here but does not shrink when the widest
  // line goes; that waits for the next load.
  for (int i = 0; i < change.inserted; ++i) noteLineWidth(m_buffer.line(change.index + i));
  // Positions move first, so a host that asks for the caret from within linesSpliced() already
  // gets its new line.
  shiftPositions(change.index, change.removed, change.inserted);
  notifyLinesSpliced(change);
}

void EditorModel::stateRestored(const EditState &state) { restoreEditState(state); }

// Lines after the replaced run move by the difference; a line that was removed takes its
// bookmarks with it, and a caret or selection end on it goes to the line now there.
void EditorModel::shiftPositions(int first, int removed, int inserted) {
  // With equal counts no line changes its number, so bookmarks and ends stay where they are.
  if (removed == inserted) return;
  const int delta = inserted - removed;
  const int gone = first + inserted; // 0-based: lines [gone, first + removed) vanished
  auto shift = [&](BufferCoord &pos) {
    const int index = pos.y - 1;
    if (index >= first + removed) pos.y += delta;
    else if (index >= gone) pos.y = std::max(1, first + inserted);
  };
  for (auto &mark : m_bookmarks) {
    if (!mark) continue;
    const int index = mark->y - 1;
    if (index >= first + removed) mark->y += delta;
    else if (index >= gone) mark.reset();
  }
  // The old values are kept so that the host hears once about the final result, and only if the
  // shift and the limit below really changed something.
  const BufferCoord caret = m_caret;
  const BufferCoord anchor = m_anchor;
  const BufferCoord active = m_active;
  shift(m_caret);
  shift(m_anchor);
  shift(m_active);
  const int last = std::max(1, lineCount());
  for (BufferCoord *pos : {&m_caret, &m_anchor, &m_active}) pos->y = std::min(pos->y, last);
  if (!(caret == m_caret)) notifyCaret();
  if (!(anchor == m_anchor && active == m_active)) notifySelection();
}

void EditorModel::noteLineWidth(std::string_view line) {
  // A line can only be wider than the current maximum if it has at least that many
  // characters divided by the tab width: skip the scan for ordinary lines.
  if (static_cast<int>(line.size()) * kTabWidth < m_maxScrollWidth) return;
  // The extra column is the reason the test above lets equality through: a line whose expanded
  // width is exactly the current maximum of 1024 still raises it to 1025.
  m_maxScrollWidth = std::max(m_maxScrollWidth, displayWidth(line, kTabWidth) + 1);
}

void EditorModel::noteAllLineWidths() {
  // Starting again from the minimum is what lets the maximum shrink after a load.
  m_maxScrollWidth = kMinScrollWidth;
  std::array<std::string_view, 256> batch;
  const auto total = static_cast<std::size_t>(lineCount());
  // Reads the lines in runs of up to 256 instead of one call per line; the last run is cut to what
  // is left, so 600 lines are read as 256, 256 and 88.
  for (std::size_t first = 0; first < total; first += batch.size()) {
    const std::span<std::string_view> lines(batch.data(), std::min(batch.size(), total - first));
    m_buffer.read(first, lines);
    for (const std::string_view line : lines) noteLineWidth(line);
  }
}

// ---- State ----------------------------------------------------------------------------------

void EditorModel::setOptions(EditorOptions options) {
  m_options = options;
  // The buffer keeps its own grouping switch, so it has to be told on every change of the options.
  m_buffer.setGroupUndo(hasOption(eoGroupUndo) ? GroupUndo::On : GroupUndo::Off);
}

void EditorModel::setInsertMode(EditorMode mode) {
  const bool insert = mode == EditorMode::Insert;
  if (insert == m_insertMode) return;
  m_insertMode = insert;
  notifyCaret();
}

// ---- Caret ----------------------------------------------------------------------------------

int EditorModel::maxCaretColumn(int y) const {
  return std::max(static_cast<int>(lineText(y).size()) + 1, m_maxScrollWidth);
}

BufferCoord EditorModel::clamp(BufferCoord pos) const {
  // The line is settled first because the column limit depends on its text. The inner max keeps
  // the upper bound at 1 in an empty text; std::clamp is undefined when the upper bound is below
  // the lower.
  const int y = std::clamp(pos.y, 1, std::max(1, lineCount()));
  const int endOfLine = static_cast<int>(lineText(y).size()) + 1;
  const int maxX = hasOption(eoScrollPastEol) ? maxCaretColumn(y) : endOfLine;
  return BufferCoord{std::clamp(pos.x, 1, maxX), y};
}

void EditorModel::moveCaret(BufferCoord pos, Viewport::Scroll how) {
  m_keptX = 0; // a vertical move sets it again after moving
  pos = clamp(pos);
  if (!(pos == m_caret)) {
    m_caret = pos;
    notifyCaret();
  }
  // Scrolls even when the caret did not move, so repeating a move brings a caret that was scrolled
  // away back into view.
  scrollTo(pos, how);
}

void EditorModel::moveCaretToLine(int y) {
  const bool keep = hasOption(eoKeepCaretX);
  // Example with eoKeepCaretX: from column 30 onto a line of 5 characters, without
  // eoScrollPastEol, the caret stands at 6 but 30 is kept; the next move onto a line of 40
  // characters returns to 30.
  const int wanted = keep && m_keptX > 0 ? m_keptX : m_caret.x;
  moveCaret({wanted, y});
  // Has to follow moveCaret(), which sets the kept column to 0.
  if (keep) m_keptX = wanted;
}

void EditorModel::scrollTo(BufferCoord pos, Viewport::Scroll how) {
  const int column = displayColumn(lineText(pos.y), pos.x, kTabWidth);
  if (m_view.scrollIntoView(pos.y, column, lineCount(), m_maxScrollWidth, how)) notifyScroll();
}

void EditorModel::setCaretX(int x) { setCaretXY({x, m_caret.y}); }
void EditorModel::setCaretY(int y) { setCaretXY({m_caret.x, y}); }

void EditorModel::setCaretXY(BufferCoord pos) {
  // The caret moves first, since collapseSelection() places both ends at the caret as it then
  // stands, already clamped.
  moveCaret(pos);
  collapseSelection();
}

// ---- Selection ------------------------------------------------------------------------------

BufferCoord EditorModel::blockBegin() const { return std::min(m_anchor, m_active); }
BufferCoord EditorModel::blockEnd() const { return std::max(m_anchor, m_active); }

void EditorModel::setSelection(BufferCoord anchor, BufferCoord active) {
  if (anchor == m_anchor && active == m_active) return;
  m_anchor = anchor;
  m_active = active;
  notifySelection();
}

void EditorModel::collapseSelection() { setSelection(m_caret, m_caret); }

BufferCoord EditorModel::extensionAnchor() const { return m_anchor == m_active ? m_caret : m_anchor; }

EditState EditorModel::editState() const { return EditState{m_caret, m_anchor, m_active, m_selectionMode}; }

void EditorModel::restoreEditState(const EditState &state) {
  setSelectionMode(state.mode);
  moveCaret(state.caret);
  // The ends are clamped again, as moveCaret() does for the caret, because the options may have
  // changed since the state was recorded.
  setSelection(clamp(state.anchor), clamp(state.active));
}

void EditorModel::setSelectionMode(SelectionMode mode) {
  if (mode == m_selectionMode) return;
  m_selectionMode = mode;
  notifySelection();
}

bool EditorModel::selAvail() const {
  // Ends on different lines but in the same column enclose no characters in a column block, while
  // in the other modes they do select something.
  if (m_selectionMode == SelectionMode::Column) return m_anchor.x != m_active.x;
  return !(m_anchor == m_active);
}

std::optional<EditorModel::LineSelection> EditorModel::selectionOnLine(int y) const {
  if (!selAvail()) return std::nullopt;
  const BufferCoord b = blockBegin();
  const BufferCoord e = blockEnd();
  if (y < b.y || y > e.y) return std::nullopt;
  const int endOfLine = static_cast<int>(lineText(y).size()) + 1;
  switch (m_selectionMode) {
  case SelectionMode::Column:
    // The ends may lie in either order of columns, and the result may reach past the end of a
    // short line; selText() cuts it to the text.
    return LineSelection{std::min(b.x, e.x), std::max(b.x, e.x), false};
  case SelectionMode::Line:
    return LineSelection{1, endOfLine, true};
  case SelectionMode::Normal:
    break;
  }
  const LineSelection part{y == b.y ? b.x : 1, y == e.y ? e.x : endOfLine, y != e.y};
  // A last line reached only at column 1 has no selected part. An empty line in the middle of the
  // range still has one, because its line break is selected.
  if (part.first >= part.last && !part.throughEnd) return std::nullopt;
  return part;
}

std::string EditorModel::selText() const {
  if (!selAvail()) return {};
  const BufferCoord b = blockBegin();
  const BufferCoord e = blockEnd();
  std::string text;
  for (int y = b.y; y <= std::min(e.y, lineCount()); ++y) {
    const std::string_view line = lineText(y);
    const auto part = selectionOnLine(y);
    if (part) {
      // Both bounds are cut to the line's length: a part starting at column 10 of a 3-character
      // line gives 3 and 3, hence no text, and substr() is not asked to start past the end.
      const auto from = std::min(line.size(), static_cast<std::size_t>(part->first - 1));
      const auto to = std::min(line.size(), static_cast<std::size_t>(std::max(part->first, part->last) - 1));
      text.append(line.substr(from, to - from));
    }
    const bool lastLine = y == e.y;
    // The break is added even when the line gave no characters, so a column block keeps one row
    // per line. Only line mode ends the last line with a break too.
    if (!lastLine || m_selectionMode == SelectionMode::Line) text.push_back('\n');
  }
  return text;
}

void EditorModel::selectAll() {
  if (m_buffer.empty()) {
    moveCaret({1, 1});
    collapseSelection();
    return;
  }
  const BufferCoord end{static_cast<int>(lineText(lineCount()).size()) + 1, lineCount()};
  moveCaret(end);
  setSelection({1, 1}, end);
}

// ---- Bookmarks --------------------------------------------------------------------------------

void EditorModel::setBookmark(int index, BufferCoord pos) {
  if (index < 0 || index > 9) return;
  m_bookmarks[static_cast<std::size_t>(index)] = clamp(pos);
}

std::optional<BufferCoord> EditorModel::bookmark(int index) const {
  if (index < 0 || index > 9) return std::nullopt;
  return m_bookmarks[static_cast<std::size_t>(index)];
}

void EditorModel::gotoBookmark(int index) {
  const auto mark = bookmark(index);
  if (!mark) return;
  // Shifting keeps a bookmark's line up to date but not its column, so the line may have become
  // shorter since; moveCaret() clamps the column again.
  moveCaret(*mark, Viewport::Scroll::Centre);
  collapseSelection();
}

// ---- Viewport ---------------------------------------------------------------------------------

void EditorModel::setTopLine(int line) {
  if (m_view.setTopLine(line, lineCount())) notifyScroll();
}

void EditorModel::setLinesInWindow(int lines) {
  m_view.setLinesInWindow(lines);
  setTopLine(m_view.topLine()); // the last top line that fills the window may have changed
}

void EditorModel::setLeftChar(int column) {
  if (m_view.setLeftChar(column, m_maxScrollWidth)) notifyScroll();
}

void EditorModel::setCharsInWindow(int chars) { m_view.setCharsInWindow(chars); }


// ---- Mouse ------------------------------------------------------------------------------------

BufferCoord EditorModel::positionAt(int displayX, int y) const {
  // The line is clamped before its text is fetched, so a click below the text is measured against
  // the last line.
  const int line = std::clamp(y, 1, std::max(1, lineCount()));
  return clamp({charColumn(lineText(line), displayX, kTabWidth), line});
}

void EditorModel::extendSelectionTo(BufferCoord pos) {
  // With nothing selected the selection starts at the caret; otherwise at its anchor,
  // even while a drag passes back over the anchor (a column block may then be empty).
  const BufferCoord anchor = extensionAnchor();
  moveCaret(pos);
  // Uses the caret rather than `pos`, because moveCaret() has clamped it and setSelection() takes
  // its ends as given.
  setSelection(anchor, m_caret);
}

void EditorModel::selectWordAt(BufferCoord pos) {
  pos = clamp(pos);
  const std::string_view line = lineText(pos.y);
  const int length = static_cast<int>(line.size());
  const auto wordChar = [this](char ch) { return isWordChar(ch, codePage()); };
  // From here on `start` is a 0-based index into the line. In "foo bar", column 4 gives index 3, a
  // blank; index 2 is a letter, so `start` steps back to 2 and "foo" is selected from column 1 to
  // column 4.
  int start = pos.x - 1;
  if (start >= length || !wordChar(line[static_cast<std::size_t>(start)])) {
    // Just after a word counts too: a double-click at the end of a word selects it.
    if (start < 1 || start > length || !wordChar(line[static_cast<std::size_t>(start - 1)]))
      return;
    --start;
  }
  const WordRange word = wordAround(line, start, codePage());
  moveCaret({word.end + 1, pos.y});
  setSelection({word.start + 1, pos.y}, {word.end + 1, pos.y});
}

bool EditorModel::isInSelection(BufferCoord pos) const {
  const auto part = selectionOnLine(pos.y);
  if (!part) return false;
  if (pos.x < part->first) return false;
  // The end column itself is outside, so with columns 3 to 6 selected, 5 is a hit and 6 is not.
  // Where the selection runs on past the line's end, the space to the right of the text counts as
  // inside.
  return pos.x < part->last || part->throughEnd;
}
