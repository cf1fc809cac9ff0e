// The lines, the one splice and the history of changes. The rules of the history are written
// down in UndoList.h.

#include "LineBuffer.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<StoredLine> ownLines(const std::vector<std::string> &lines) {
  std::vector<StoredLine> stored;
  stored.reserve(lines.size());
  for (const std::string &line : lines) stored.push_back(StoredLine::own(line));
  return stored;
}

} // namespace

// ---- The one splice -----------------------------------------------------------------------

std::vector<StoredLine> LineBuffer::splice(int first, int count, std::vector<StoredLine> lines) {
  // Counted before the move below takes the lines out of the vector.
  const int inserted = static_cast<int>(lines.size());
  std::vector<StoredLine> removed =
      m_store.replace(static_cast<std::size_t>(first), static_cast<std::size_t>(count), std::move(lines));
  if (m_listener) m_listener->linesReplaced({first, count, inserted});
  return removed;
}

// ---- Programmatic changes -------------------------------------------------------------------

void LineBuffer::afterProgrammaticChange() {
  m_undoList.clear();
  m_redoList.clear();
  // Read after both lists are emptied, because modified() compares the saved state with the undo
  // list as it is from now on.
  m_savedState = m_undoList.stateId();
}

void LineBuffer::load(LoadedLines lines) {
  m_store.load(std::move(lines));
  // The history is emptied before the listener hears of the load, so that canUndo() and modified()
  // already answer for the new text.
  afterProgrammaticChange();
  if (m_listener) m_listener->textReplaced();
}

void LineBuffer::setLines(const std::vector<std::string> &lines) {
  LoadedLines loaded;
  std::size_t bytes = 0;
  for (const std::string &line : lines) bytes += line.size();
  loaded.reserve(lines.size(), bytes);
  for (const std::string &line : lines) loaded.appendLine(line);
  load(std::move(loaded));
}

void LineBuffer::clear() { load(LoadedLines{}); }

// ---- Recorded changes -----------------------------------------------------------------------

void LineBuffer::beginChange(const EditState &before) {
  if (m_changeDepth++ > 0) return;
  m_currentChange = m_nextChange++;
  m_changeBefore = before;
}

void LineBuffer::endChange(const EditState &after) {
  // A call without an open change is ignored, which keeps the depth from falling below zero.
  if (m_changeDepth == 0 || --m_changeDepth > 0) return;
  m_undoList.setAfterState(m_currentChange, after);
}

void LineBuffer::replace(int first, int count, const std::vector<std::string> &lines, UndoKind kind) {
  // first is limited before count, which depends on it: in 10 lines, first 8 and count 5 become 8
  // and 2. first may equal count(), which appends.
  first = std::clamp(first, 0, this->count());
  count = std::clamp(count, 0, this->count() - first);
  const bool ownChange = m_changeDepth == 0;
  if (ownChange) beginChange(m_changeBefore);
  UndoEntry entry;
  entry.kind = kind;
  entry.change = m_currentChange;
  entry.serial = m_nextSerial++;
  entry.firstLine = first;
  entry.newLines = ownLines(lines);
  entry.before = m_changeBefore;
  // The splice gets a copy of the new lines, as the entry keeps its own for redo; the lines handed
  // back are what undo restores.
  entry.oldLines = splice(first, count, entry.newLines);
  m_undoList.push(std::move(entry));
  m_redoList.clear(); // a new change makes the undone ones unreachable
  if (ownChange) endChange(m_changeBefore);
}

void LineBuffer::setMaxUndo(int entries) {
  m_undoList.setCapacity(entries);
  m_redoList.setCapacity(entries);
}

// An entry that turned 2 lines into 3 is undone by replacing those 3 with the 2 old ones, and
// redone the other way round. Its line index fits only the text as it stood next to that entry, so
// entries must be applied in the order takeBack() pops them.
void LineBuffer::applyEntry(const UndoEntry &entry, bool forward) {
  const auto &from = forward ? entry.oldLines : entry.newLines;
  const auto &to = forward ? entry.newLines : entry.oldLines;
  splice(entry.firstLine, static_cast<int>(from.size()), to);
}

// Moves whole changes from one history to the other, applying them, and goes on with older
// changes of the same kind when undo is grouped.
void LineBuffer::takeBack(UndoList &from, UndoList &to, bool forward) {
  const UndoKind kind = from.top().kind;
  std::uint64_t change = from.top().change;
  EditState state;
  for (;;) {
    UndoEntry entry = from.pop();
    applyEntry(entry, forward);
    // Overwritten by each entry, so the listener gets the state of the last one applied: from the
    // oldest change on undo, from the newest on redo.
    state = forward ? entry.after : entry.before;
    to.push(std::move(entry));
    if (from.empty()) break;
    // Entries of one change go together even when their kinds differ; the kind only decides
    // whether to go on to the next change.
    if (from.top().change == change) continue;
    if (m_groupUndo == GroupUndo::Off || from.top().kind != kind) break;
    change = from.top().change;
  }
  if (m_listener) m_listener->stateRestored(state);
}

void LineBuffer::undo() {
  if (!canUndo()) return;
  takeBack(m_undoList, m_redoList, false);
}

void LineBuffer::redo() {
  if (!canRedo()) return;
  takeBack(m_redoList, m_undoList, true);
}
