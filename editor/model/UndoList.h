#pragma once
// One history of changes: the undo list or the redo list of the editor.
//
// How the editor's undo works
// ---------------------------
// Entries. Every edit of the text is recorded as one entry: the lines it replaced, the
// lines it put in their place, where they start, and the caret and selection before and
// after. An entry can therefore be taken back and made again exactly. The lines are kept as
// the line store's own StoredLines, which share their text: recording a change copies no
// line, however many it replaced.
//
// Changes. Each user action (a typed character, a paste, one replacement of a search) is
// one change, and every entry it makes carries the change's number and its kind. Most
// changes are one entry; a typed character that replaces a selection is two (removal and
// insertion), and so is every replacement made by a search. Undo always takes back whole
// changes: the newest entry and every older entry with the same change number. Changes
// nest: a step that opens a change inside another (the removal of the selection inside a
// paste) joins the outer one, so one command is one change however it is built.
// Every entry of a change records the caret and selection from before the change and
// after it: undo restores the former, redo the latter.
//
// Grouping. With eoGroupUndo, one Undo goes on taking back older changes while the next
// older entry is of the same kind as the first entry taken back, so a run of typed
// characters goes back in one step. Redo mirrors this on the redo list. Kinds are
// recorded per command (typing, Del, BkSp, paste, search replacement, ...).
//
// The cap. A list holds at most `capacity` entries (MaxUndo: kDefaultMaxUndo, 88, unless
// setMaxUndo sets another). Pushing past the cap drops the oldest whole change first, so a
// list never starts in the middle of a change: taking back a half change would leave the
// text in a state that never existed. Every change of this editor has at most three entries,
// so at least the newest 85 of 88 entries always stay.
// The change the newest entry belongs to is never dropped, even when it alone reaches or
// passes the cap: while it is recorded the list keeps it whole, over the cap if need be, so
// that the newest change can always be taken back (with MaxUndo 1, a typed character that
// replaces a selection is still one undo). The first entry of the next change then drops it,
// whole, as the oldest change while the list is over the cap. The redo list keeps a change
// that undo moves onto it whole in the same way. setMaxUndo() drops oldest changes until the
// list fits, so a lower cap can empty it.
//
// The save point. Each entry gets a serial number, unique for the editor's life. The state
// of the text is named by the serial of the newest entry in the undo list; an empty list
// is named by the serial of the last entry it dropped (0 when it never dropped one). The
// editor remembers the state name at the last save; "modified" means the current name
// differs. A state that was dropped by the cap or cleared from the redo list can never
// come back, so its name never matches again. Programmatic line changes (loading) clear
// both lists and make the new text the saved state.
//
// The caret and selection are kept for the editor model: the history stores them with each
// entry and hands them back on undo and redo, without reading them.

#include "EditorTypes.h"
#include "StoredLine.h"

#include <cstdint>
#include <deque>
#include <vector>

// The entries an undo list holds at most unless told otherwise: MaxUndo of the main window's
// editor.
inline constexpr int kDefaultMaxUndo = 88;

// The kind of command that made an entry; group undo compares these.
enum class UndoKind : std::uint8_t {
  Typing,
  DeleteChar,
  DeleteLastChar,
  DeleteWord,
  DeleteLastWord,
  DeleteEol,
  DeleteLine,
  LineBreak,
  InsertLine,
  Indent,
  Unindent,
  Paste,
  Cut,
  Replace,
  DragDrop,
  SetSelText,
};

// The caret and the selection at one moment.
struct EditState {
  BufferCoord caret;
  BufferCoord anchor; // where the selection started
  BufferCoord active; // where it ends; equal to anchor when nothing is selected
  SelectionMode mode = SelectionMode::Normal;
};

struct UndoEntry {
  UndoKind kind = UndoKind::Typing;
  std::uint64_t change = 0; // change number shared by the entries of one change
  std::uint64_t serial = 0; // unique, names the state after this entry
  int firstLine = 0;        // 0-based index of the first line replaced
  std::vector<StoredLine> oldLines;
  std::vector<StoredLine> newLines;
  EditState before;
  EditState after;
};

class UndoList {
public:
  explicit UndoList(int capacity) : m_capacity(capacity) {}

  void setCapacity(int capacity);

  bool empty() const { return m_entries.empty(); }
  int size() const { return static_cast<int>(m_entries.size()); }
  const UndoEntry &top() const { return m_entries.back(); }

  // Adds an entry, dropping the oldest whole changes while the list is over its capacity.
  void push(UndoEntry entry);
  UndoEntry pop();
  // Records the caret and selection after a change in the entries of that change.
  void setAfterState(std::uint64_t change, const EditState &after);
  void clear();

  // The name of the current state (see the save point above).
  std::uint64_t stateId() const;

private:
  void dropOldestChange();

  int m_capacity;
  std::deque<UndoEntry> m_entries;
  std::uint64_t m_droppedSerial = 0;
};
