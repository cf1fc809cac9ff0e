#pragma once
// The text of the editor: its lines, the one splice that every change of them goes through,
// and the history of changes with its save point.
//
// The layers of the editor model
// ------------------------------
//   LineBuffer (this)  <-  EditorModel  <-  the commands  <-  the view and the window
// The buffer holds the text and its history and knows nothing of a caret, a selection or a
// view. EditorModel holds the caret, the selection, the bookmarks and the viewport, and listens
// to the buffer to move them when lines change. The commands (CommandExecutor, SearchReplace
// and the editing steps of TextEdits) change the text through the buffer and move the caret
// through the model. Each layer uses the public interface of the layers below it and never
// includes a header of a layer above.
//
// The one splice. Every change of a run of lines (an edit, its undo and its redo) goes through
// one private splice, which tells the listener afterwards what it did, in the past tense:
// linesReplaced(). A load replaces all of them and tells textReplaced(). The listener may read
// the buffer then, but not change it.
//
// Recorded changes. replace() records one entry in the change that is open. beginChange() opens
// a change and endChange() closes it; pairs nest and only the outermost pair counts, so one
// command is one change however it is built (the rules of the history are in UndoList.h). Both
// hand over the caret state of the moment, which the buffer keeps with the change without
// reading it: undo() and redo() give it back through stateRestored() after their splices.
//
// Programmatic changes (load, setLines, clear) replace the whole text and are not recorded:
// they empty both histories and make the resulting text the saved state.
//
// Lines are indexed from 0 and read as std::string_view, valid until the buffer next changes.
// The lines are kept compactly (LineStore.h): a load costs its text and 8 bytes a line.

#include "LineStore.h"
#include "UndoList.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lines [index, index + removed) of the text before the change are now the `inserted` lines
// from `index` on: a recorded edit, its undo or its redo.
struct LinesReplaced {
  int index = 0;
  int removed = 0;
  int inserted = 0;
};

class LineBufferListener {
public:
  virtual void linesReplaced(const LinesReplaced &change) = 0;
  // Every line was replaced at once (load, setLines, clear).
  virtual void textReplaced() = 0;
  // Undo or redo took back or made again whole changes and hands back the caret state recorded
  // with them (before the changes for undo, after them for redo).
  virtual void stateRestored(const EditState &state) = 0;

protected:
  ~LineBufferListener() = default;
};

// Whether one undo also takes back older changes of the same kind (eoGroupUndo).
enum class GroupUndo { Off, On };

class LineBuffer {
public:
  LineBuffer() = default;
  LineBuffer(const LineBuffer &) = delete;
  LineBuffer &operator=(const LineBuffer &) = delete;

  // The one listener; may be null. The buffer does not own it.
  void setListener(LineBufferListener *listener) { m_listener = listener; }

  // ---- Reading -------------------------------------------------------------------------
  int count() const { return static_cast<int>(m_store.size()); }
  bool empty() const { return m_store.size() == 0; }
  // Line `index`, 0 <= index < count().
  std::string_view line(int index) const { return m_store.line(static_cast<std::size_t>(index)); }
  // Lines [first, first + out.size()) into `out`, the fast road for reading many in order.
  void read(std::size_t first, std::span<std::string_view> out) const { m_store.read(first, out); }
  // The lines as they are now, unchanged by later edits, readable on another thread while the
  // editor goes on (one thread per snapshot). Costs a copy of the chunk table, not of the text:
  // a few microseconds for a million lines.
  LineSnapshot snapshot() const { return m_store.snapshot(); }

  // ---- Programmatic changes ----------------------------------------------------------------
  void load(LoadedLines lines);
  void setLines(const std::vector<std::string> &lines);
  void clear();

  // ---- Recorded changes ----------------------------------------------------------------------
  void beginChange(const EditState &before);
  void endChange(const EditState &after);
  // Replaces `count` lines from `first` by `lines` as one entry of the open change. A run that
  // reaches past the last line replaces only the lines that exist, and the entry records what
  // was done. Called outside a change, the entry is a change of its own.
  void replace(int first, int count, const std::vector<std::string> &lines, UndoKind kind);

  bool canUndo() const { return !m_undoList.empty(); }
  bool canRedo() const { return !m_redoList.empty(); }
  void undo();
  void redo();
  void setGroupUndo(GroupUndo group) { m_groupUndo = group; }
  void setMaxUndo(int entries);

  // True when the text differs from the state last marked saved (see UndoList.h).
  bool modified() const { return m_undoList.stateId() != m_savedState; }
  void markSaved() { m_savedState = m_undoList.stateId(); }
  // Makes the text count as modified until the next markSaved(), whatever undo and redo do:
  // text that no file holds yet (edits restored from a recovery copy). No state of the undo
  // list bears this name: serials count up from 1.
  void markUnsaved() { m_savedState = std::numeric_limits<std::uint64_t>::max(); }

private:
  std::vector<StoredLine> splice(int first, int count, std::vector<StoredLine> lines);
  void applyEntry(const UndoEntry &entry, bool forward);
  void takeBack(UndoList &from, UndoList &to, bool forward);
  void afterProgrammaticChange();

  LineStore m_store;
  LineBufferListener *m_listener = nullptr;

  UndoList m_undoList{kDefaultMaxUndo};
  UndoList m_redoList{kDefaultMaxUndo};
  GroupUndo m_groupUndo = GroupUndo::On;
  std::uint64_t m_nextChange = 1;
  std::uint64_t m_currentChange = 0;
  int m_changeDepth = 0;
  EditState m_changeBefore;
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_savedState = 0;
};
