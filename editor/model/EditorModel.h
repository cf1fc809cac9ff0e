#pragma once
// The editor control's model: the document as 8-bit lines, caret and selection,
// undo and redo, bookmarks, the command executor, search and replace, and the viewport
// arithmetic. It knows nothing of any toolkit: the view implements EditorHost and calls
// the operations below.
//
// Coordinates. Lines (`y`) and character columns (`x`) are counted from 1; `x` counts
// characters of the line (a tab is one character), see BufferCoord. The caret may stand
// past the end of its line when eoScrollPastEol is set. Indexes into lines() and the
// line-list calls (insertLine, deleteLine) are 0-based. Screen columns (tabs expanded to
// tabWidth()) are used only by the viewport: leftChar() and charsInWindow().
//
// Line breaks. selText() joins lines with "\n"; setSelText() and paste accept "\n",
// "\r\n" and "\r" as line breaks. A line never holds a line break.
//
// Performance. Every operation costs what the lines it touches cost, never the text of
// the whole document, except those whose job is the whole document (setLines, the text of
// a select all, search and replace all, clearLines). Inserting or removing whole lines
// also moves the later entries of the one std::vector that lines() returns: a line break
// near the top of a million-line text costs a few milliseconds (bench_editor).

#include "EditorHost.h"
#include "EditorTypes.h"
#include "UndoList.h"
#include "Viewport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandExecutor;
class SearchReplace;

// How a dragged selection is dropped (drag-and-drop editing).
enum class DropAction { Move, Copy };

// Typed characters are inserted, or overwrite the character at the caret.
enum class EditorMode { Insert, Overwrite };

class EditorModel {
public:
  EditorModel();
  ~EditorModel();
  EditorModel(const EditorModel &) = delete;
  EditorModel &operator=(const EditorModel &) = delete;

  // The host that shows the model; may be null. The model does not own it.
  void setHost(EditorHost *host) { m_host = host; }
  EditorHost *host() const { return m_host; }

  // ---- The line list (Lines) -------------------------------------------------------
  // The document: one string of windows-1252 bytes per line, no line breaks inside.
  const std::vector<std::string> &lines() const { return m_lines; }
  int lineCount() const { return static_cast<int>(m_lines.size()); }
  // The text of line `y` (from 1); an empty text for a line that does not exist.
  std::string_view lineText(int y) const;

  // Update state, nested: hosts hear nothing until the outermost endUpdate(), which then
  // calls EditorHost::updateEnded() once if anything changed.
  void beginUpdate();
  void endUpdate();
  bool updating() const { return m_updateCount > 0; }

  // Programmatic changes, as loading uses them. They work while ReadOnly is on, are not
  // undoable, empty both histories and make the resulting text the saved state
  // (modified() false). clearLines() and setLines() also put the caret and an empty
  // normal selection at line 1, column 1, scroll to the top and clear the bookmarks;
  // addLine, insertLine and deleteLine keep caret, selection and bookmarks on their lines
  // (clamped into the text). An index out of range is ignored (insertLine accepts
  // lineCount() to append).
  void clearLines();
  void addLine(std::string line);
  void insertLine(int index, std::string line);
  void deleteLine(int index);
  void setLines(std::vector<std::string> lines);

  // ---- State and settings --------------------------------------------------------------
  bool readOnly() const { return m_readOnly; }
  // Tells the host when it changes.
  void setReadOnly(bool readOnly);
  // True when the text differs from the state last marked saved (see UndoList.h).
  bool modified() const;
  void markSaved();
  // Makes the text count as modified until the next markSaved(), whatever undo and redo do:
  // text that no file holds yet (edits restored from a recovery copy).
  void markUnsaved();

  EditorOptions options() const { return m_options; }
  void setOptions(EditorOptions options) { m_options = options; }
  bool hasOption(EditorOption option) const { return (m_options & option) != 0; }
  int tabWidth() const { return kTabWidthValue; }
  bool wantTabs() const { return false; } // the editor does not take the Tab key
  int maxUndo() const { return m_undoList.capacity(); }
  void setMaxUndo(int entries);
  int blockIndent() const { return kBlockIndent; } // blanks added by ecBlockIndent
  // The widest screen width the horizontal scroll bar must reach: at least 1024, and
  // more when a longer line was seen since the last clearLines()/setLines().
  int maxScrollWidth() const { return m_maxScrollWidth; }

  // Insert mode is on at start; ecToggleMode switches to overwrite and back.
  bool insertMode() const { return m_insertMode; }
  void setInsertMode(EditorMode mode);

  // ---- Caret ---------------------------------------------------------------------------------
  int caretX() const { return m_caret.x; }
  int caretY() const { return m_caret.y; }
  BufferCoord caretXY() const { return m_caret; }
  // Clamping: the line to 1 .. lineCount() (1 in an empty text); the column to at least 1
  // and, without eoScrollPastEol, to at most the line's length + 1 (with it, at most
  // maxCaretColumn()). setCaretY keeps the column (no eoKeepCaretX), clamped to the new
  // line. Each scrolls the view just enough to show the caret and leaves the selection
  // empty at the caret.
  void setCaretX(int x);
  void setCaretY(int y);
  void setCaretXY(BufferCoord pos);
  // The highest column the caret may reach past the end of a line.
  int maxCaretColumn(int y) const;

  // ---- Selection -----------------------------------------------------------------------------
  // The block ends in text order (blockBegin() <= blockEnd()), whichever was set first.
  BufferCoord blockBegin() const;
  BufferCoord blockEnd() const;
  // setBlockBegin collapses the selection to `pos` (it becomes the anchor);
  // setBlockEnd extends it from the anchor to `pos`. Neither moves the caret.
  // Positions are clamped like the caret.
  void setBlockBegin(BufferCoord pos);
  void setBlockEnd(BufferCoord pos);
  SelectionMode selectionMode() const { return m_selectionMode; }
  void setSelectionMode(SelectionMode mode);
  // Whether anything is selected: begin and end differ (in column mode: their columns).
  bool selAvail() const;
  // The selected text. Normal: the characters between the ends. Column: the columns
  // between the ends' columns on each line of the range, lines joined by "\n". Line: the
  // whole lines of the range, each followed by "\n". Empty when nothing is selected.
  std::string selText() const;
  // Replaces the selection (or inserts at the caret when nothing is selected) by `text`,
  // read as normal text, as one undoable change; the caret ends after the text.
  // Does nothing while ReadOnly is on.
  void setSelText(std::string_view text);
  // Selects from line 1, column 1 to the end of the last line (normal mode kept as is).
  void selectAll();

  // The selected part of line `y`, for painting: character columns [first, last), and
  // `throughEnd` when the selection goes on past the line's end (normal mode on all but
  // the range's last line, and line mode). Nothing when no part of the line is selected.
  struct LineSelection {
    int first = 1;
    int last = 1;
    bool throughEnd = false;
  };
  std::optional<LineSelection> selectionOnLine(int y) const;

  // ---- Commands --------------------------------------------------------------------------------
  // Carries out one command of the key table; `ch` is the typed character for ecChar.
  // Commands that change the text do nothing while ReadOnly is on. ecTab and ecShiftTab
  // do nothing: WantTabs is off, so Tab is not the editor's key.
  void executeCommand(EditorCommand command, char ch = 0);
  // Types each byte of `text` as one ecChar (input-method commits, typed runs).
  void typeText(std::string_view text);

  bool canUndo() const { return !m_readOnly && !m_undoList.empty(); }
  bool canRedo() const { return !m_readOnly && !m_redoList.empty(); }
  void undo();
  void redo();
  // Entries held by the histories (tests and diagnostics).
  int undoEntryCount() const { return m_undoList.size(); }
  int redoEntryCount() const { return m_redoList.size(); }

  // Clipboard through the host (see EditorHost for the errors they let through). Copy and
  // Cut leave the clipboard alone when the selection covers no text (it lies past the end
  // of its lines or of the text).
  void cutToClipboard();
  void copyToClipboard();
  void pasteFromClipboard();

  // Bookmarks 0 to 9: set at the caret, go to moves the caret there. Bookmarks follow
  // their line when lines are inserted or deleted above it, and vanish with their line.
  void setBookmark(int index, BufferCoord pos);
  void clearBookmark(int index);
  std::optional<BufferCoord> bookmark(int index) const;
  void gotoBookmark(int index);

  // ---- Search and replace ----------------------------------------------------------------
  // Searches from the caret (forward to the end of the text, or with ssoBackwards back to
  // its start), selects each occurrence it handles (as normal text: the selection mode
  // becomes normal), puts the caret after it (before it
  // when backwards) and scrolls it into view; with ssoReplace it replaces the first
  // occurrence as one change of two entries, with ssoReplaceAll every occurrence of the
  // range, the display frozen until the end. It never wraps around and never searches
  // text that it inserted. Returns the number of occurrences handled (0: nothing found,
  // nothing changed). An empty search text returns 0. While ReadOnly is on, occurrences
  // are found and selected but not replaced.
  int searchReplace(std::string_view search, std::string_view replace, SearchOptions options);

  // ---- Viewport ------------------------------------------------------------------------------------
  int topLine() const { return m_view.topLine(); }
  void setTopLine(int line);
  int linesInWindow() const { return m_view.linesInWindow(); }
  void setLinesInWindow(int lines);
  int leftChar() const { return m_view.leftChar(); }
  void setLeftChar(int column);
  int charsInWindow() const { return m_view.charsInWindow(); }
  void setCharsInWindow(int chars);
  // Scrolls just enough to show the caret (vertically and, in screen columns, horizontally).
  void ensureCaretVisible();

  // ---- Mouse -------------------------------------------------------------------------------------------
  // The buffer position shown at a screen column (from 1) of a line, clamped like the caret.
  BufferCoord positionAt(int displayX, int y) const;
  // A click: caret to `pos` (clamped), selection emptied.
  void placeCaret(BufferCoord pos);
  // Shift+click or a drag: select from the anchor (the caret when nothing was selected)
  // to `pos`, caret at `pos`.
  void extendSelectionTo(BufferCoord pos);
  // A double-click: select the word at `pos` (nothing when there is no word there).
  void selectWordAt(BufferCoord pos);
  // Whether `pos` lies inside the selection (a drag starts there).
  bool isInSelection(BufferCoord pos) const;
  // Drops the selected text at `pos` as one undoable change: Move removes it from its
  // place, Copy leaves it. Returns false and changes nothing when ReadOnly is on, nothing
  // is selected, eoDragDropEditing is off, or a move would drop inside the selection.
  // The dropped text ends up selected.
  bool dropSelectionAt(BufferCoord pos, DropAction action);

private:
  friend class CommandExecutor;
  friend class SearchReplace;

  static constexpr int kTabWidthValue = 8;
  static constexpr int kBlockIndent = 2;
  static constexpr int kMinScrollWidth = 1024;

  // Editing primitives: each replaces a run of lines, records the entry in the undo list
  // under the current change and tells the host.
  void replaceLines(int first, int count, std::vector<std::string> newLines, UndoKind kind);
  // Inserts text (lines split at line breaks) at `pos`, filling a gap after the end of
  // the line with blanks; returns the position just after the text.
  BufferCoord insertText(BufferCoord pos, std::string_view text, UndoKind kind);
  // Removes the normal-mode text between two positions (in text order).
  void deleteText(BufferCoord from, BufferCoord to, UndoKind kind);
  // Removes the selection in its mode; returns where the caret goes.
  BufferCoord deleteSelection(UndoKind kind);
  // Inserts text in a selection mode at `pos`; returns the position after it.
  BufferCoord insertInMode(BufferCoord pos, std::string_view text, SelectionMode mode,
                           UndoKind kind);

  // One user action is one change: the entries recorded while a scope is open share one
  // change number and the caret and selection from before the action. Scopes nest.
  class ChangeScope {
  public:
    explicit ChangeScope(EditorModel &model) : m_model(model) { m_model.beginChange(); }
    ~ChangeScope() { m_model.endChange(); }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

  private:
    EditorModel &m_model;
  };
  void beginChange();
  void endChange();
  // Replaces lines without recording: the step shared by editing, undo and redo.
  // Returns the lines it removed.
  std::vector<std::string> spliceLines(int first, int count, std::vector<std::string> newLines);
  EditState editState() const;
  void restoreEditState(const EditState &state);
  void applyEntry(const UndoEntry &entry, bool forward);
  void takeBack(UndoList &from, UndoList &to, bool forward);
  void clearHistories();

  // Caret and selection without recording anything.
  BufferCoord clamp(BufferCoord pos) const;
  void moveCaret(BufferCoord pos, Viewport::Scroll how = Viewport::Scroll::Minimal);
  void setSelection(BufferCoord anchor, BufferCoord active);
  void collapseSelection();
  void scrollTo(BufferCoord pos, Viewport::Scroll how);

  void noteLineWidth(const std::string &line);
  void shiftBookmarks(int firstLine, int removed, int inserted);
  void afterProgrammaticChange();

  // Host notifications, held back while updating.
  void notifyLinesChanged(int index, int count);
  void notifyLinesInserted(int index, int count);
  void notifyLinesDeleted(int index, int count);
  void notifyCaret();
  void notifySelection();
  void notifyScroll();

  std::vector<std::string> m_lines;
  EditorHost *m_host = nullptr;
  int m_updateCount = 0;
  bool m_changedWhileUpdating = false;

  BufferCoord m_caret;
  BufferCoord m_anchor;
  BufferCoord m_active;
  SelectionMode m_selectionMode = SelectionMode::Normal;
  bool m_insertMode = true;
  bool m_readOnly = false;
  EditorOptions m_options = kDefaultEditorOptions;
  int m_maxScrollWidth = kMinScrollWidth;
  int m_keptX = 0; // the column vertical moves return to under eoKeepCaretX; 0: none

  UndoList m_undoList{88};
  UndoList m_redoList{88};
  std::uint64_t m_nextChange = 1;
  std::uint64_t m_currentChange = 0;
  int m_changeDepth = 0;
  EditState m_changeBefore;
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_savedState = 0;

  std::array<std::optional<BufferCoord>, 10> m_bookmarks{};
  Viewport m_view;
};
