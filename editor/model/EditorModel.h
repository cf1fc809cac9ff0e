#pragma once
// The editor control's model: the caret, the selection, the bookmarks and the viewport over
// a LineBuffer, the middle of the three layers (see LineBuffer.h). It owns the buffer, listens
// to it and keeps every position on its line when lines are inserted or removed above it; it
// tells the host (EditorHost) what changed. It changes no text itself: the commands
// (CommandExecutor, SearchReplace) do, through the buffer, and move the caret through the
// operations below. It knows nothing of any toolkit.
//
// Coordinates. Lines (`y`) and character columns (`x`) are counted from 1; `x` counts
// characters of the line (a tab is one character), see BufferCoord. The caret may stand past
// the end of its line when eoScrollPastEol is set. The buffer counts its lines from 0. Screen
// columns (tabs expanded to tabWidth()) are used only by the viewport: leftChar() and
// charsInWindow().
//
// Invariants. After every operation the caret and both ends of the selection stand on a line
// of the text (line 1 when it has none) at a column clamp() allows, in every selection mode.
//
// Line breaks. selText() joins lines with "\n". A line never holds a line break.
//
// Performance. Every operation costs what the lines it touches cost, never the text of the
// whole document, except those whose job is the whole document (a load, the text of a select
// all).

#include "EditorHost.h"
#include "EditorTypes.h"
#include "LineBuffer.h"
#include "LineText.h"
#include "Viewport.h"
#include "codepage.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Typed characters are inserted, or overwrite the character at the caret.
enum class EditorMode { Insert, Overwrite };

class EditorModel : private LineBufferListener {
public:
  EditorModel();
  ~EditorModel();
  EditorModel(const EditorModel &) = delete;
  EditorModel &operator=(const EditorModel &) = delete;

  // The host that shows the model; may be null. The model does not own it.
  void setHost(EditorHost *host) { m_host = host; }
  EditorHost *host() const { return m_host; }

  // ---- The text ----------------------------------------------------------------------------
  // The lines and their history (Lines). A load through it (load, setLines, clear) puts the
  // caret and an empty normal selection at line 1, column 1, scrolls to the top and clears the
  // bookmarks.
  LineBuffer &buffer() { return m_buffer; }
  const LineBuffer &buffer() const { return m_buffer; }
  // The text of line `y` (from 1); an empty text for a line that does not exist.
  std::string_view lineText(int y) const;

  // Update state, nested: hosts hear nothing until the outermost endUpdate(), which then
  // calls EditorHost::updateEnded() once if anything changed.
  void beginUpdate();
  void endUpdate();
  bool updating() const { return m_updateCount > 0; }

  // One user action is one change of the buffer: the entries recorded while a scope is open
  // share one change, and undo restores the caret and selection from before the outermost
  // scope (redo: from its end). Scopes nest.
  class ChangeScope {
  public:
    explicit ChangeScope(EditorModel &model) : m_model(model) { model.m_buffer.beginChange(model.editState()); }
    ~ChangeScope() { m_model.m_buffer.endChange(m_model.editState()); }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

  private:
    EditorModel &m_model;
  };

  // ---- State and settings --------------------------------------------------------------------
  bool readOnly() const { return m_readOnly; }
  // Tells the host when it changes.
  void setReadOnly(bool readOnly);

  ctl::EditorOptions options() const { return m_options; }
  void setOptions(ctl::EditorOptions options);
  // The code page whose characters the lines' bytes are: matching without case, whole words and
  // word steps follow its letters. Choosing another one changes no byte of the text.
  const codepage::CodePage &codePage() const { return *m_codePage; }
  void setCodePage(codepage::Id id) { m_codePage = &codepage::CodePage::of(id); }
  bool hasOption(ctl::EditorOption option) const { return (m_options & option) != 0; }
  int tabWidth() const { return kTabWidth; }
  int blockIndent() const { return kBlockIndent; } // blanks added by ecBlockIndent
  // The widest screen width the horizontal scroll bar must reach: at least 1024, and more when
  // a longer line was seen since the last load.
  int maxScrollWidth() const { return m_maxScrollWidth; }

  // Insert mode is on at start; ecToggleMode switches to overwrite and back.
  bool insertMode() const { return m_insertMode; }
  void setInsertMode(EditorMode mode);

  // ---- Caret ------------------------------------------------------------------------------------
  int caretX() const { return m_caret.x; }
  int caretY() const { return m_caret.y; }
  BufferCoord caretXY() const { return m_caret; }
  // Clamping: the line to 1 .. the line count (1 in an empty text); the column to at least 1
  // and, without eoScrollPastEol, to at most the line's length + 1 (with it, at most
  // maxScrollWidth() or the line's length + 1, whichever is more).
  BufferCoord clamp(BufferCoord pos) const;
  // setCaretY keeps the column (no eoKeepCaretX), clamped to the new line. Each scrolls the
  // view just enough to show the caret and leaves the selection empty at the caret: what a
  // click does.
  void setCaretX(int x);
  void setCaretY(int y);
  void setCaretXY(BufferCoord pos);
  // Moves the caret (clamped) and scrolls it into view; the selection stays as it is. Any
  // move forgets the column that vertical moves keep.
  void moveCaret(BufferCoord pos, Viewport::Scroll how = Viewport::Scroll::Minimal);
  // A vertical move to line `y`: the caret keeps its column, and with eoKeepCaretX the column
  // wanted at the start of a run of vertical moves even where a short line clamped it.
  void moveCaretToLine(int y);

  // ---- Selection --------------------------------------------------------------------------------
  // The block ends in text order (blockBegin() <= blockEnd()), whichever was set first.
  BufferCoord blockBegin() const;
  BufferCoord blockEnd() const;
  // Selects from `anchor` to `active` as given (the caller has clamped them).
  void setSelection(BufferCoord anchor, BufferCoord active);
  // Empties the selection at the caret.
  void collapseSelection();
  // Where a selection that is extended starts: its anchor, or the caret when nothing is
  // selected.
  BufferCoord extensionAnchor() const;
  SelectionMode selectionMode() const { return m_selectionMode; }
  void setSelectionMode(SelectionMode mode);
  // Whether anything is selected: begin and end differ (in column mode: their columns).
  bool selAvail() const;
  // The selected text. Normal: the characters between the ends. Column: the columns
  // between the ends' columns on each line of the range, lines joined by "\n". Line: the
  // whole lines of the range, each followed by "\n". Empty when nothing is selected.
  std::string selText() const;
  // Selects from line 1, column 1 to the end of the last line (the selection mode kept as is).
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

  // The caret and the selection as a whole: what a change records, and what undo puts back.
  EditState editState() const;

  // ---- Bookmarks --------------------------------------------------------------------------------
  // Bookmarks 0 to 9: set at a position, go to moves the caret there. Bookmarks follow their
  // line when lines are inserted or deleted above it, and vanish with their line.
  void setBookmark(int index, BufferCoord pos);
  std::optional<BufferCoord> bookmark(int index) const;
  void gotoBookmark(int index);

  // ---- Viewport ---------------------------------------------------------------------------------
  int topLine() const { return m_view.topLine(); }
  void setTopLine(int line);
  // The last line the window shows when it is full (it may lie past the text).
  int bottomLine() const { return m_view.bottomLine(); }
  int linesInWindow() const { return m_view.linesInWindow(); }
  void setLinesInWindow(int lines);
  int leftChar() const { return m_view.leftChar(); }
  void setLeftChar(int column);
  int charsInWindow() const { return m_view.charsInWindow(); }
  void setCharsInWindow(int chars);
  // Scrolls to show a position the way `how` says.
  void scrollTo(BufferCoord pos, Viewport::Scroll how);

  // ---- Mouse ------------------------------------------------------------------------------------
  // The buffer position shown at a screen column (from 1) of a line, clamped like the caret.
  BufferCoord positionAt(int displayX, int y) const;
  // Shift+click or a drag: select from the anchor (the caret when nothing was selected)
  // to `pos`, caret at `pos`.
  void extendSelectionTo(BufferCoord pos);
  // A double-click: select the word at `pos` (nothing when there is no word there).
  void selectWordAt(BufferCoord pos);
  // Whether `pos` lies inside the selection (a drag starts there).
  bool isInSelection(BufferCoord pos) const;

private:
  static constexpr int kBlockIndent = 2;
  static constexpr int kMinScrollWidth = 1024;

  // What the buffer tells.
  void linesReplaced(const LinesReplaced &change) override;
  void textReplaced() override;
  void stateRestored(const EditState &state) override;

  int lineCount() const { return m_buffer.count(); }
  // The highest column the caret may reach past the end of line `y` (see clamp()).
  int maxCaretColumn(int y) const;
  void restoreEditState(const EditState &state);
  void noteLineWidth(std::string_view line);
  void noteAllLineWidths();
  void shiftPositions(int firstLine, int removed, int inserted);

  // Host notifications, held back while updating.
  void notifyLinesSpliced(const LinesReplaced &change);
  void notifyCaret();
  void notifySelection();
  void notifyScroll();

  LineBuffer m_buffer;
  EditorHost *m_host = nullptr;
  int m_updateCount = 0;
  bool m_changedWhileUpdating = false;

  BufferCoord m_caret;
  BufferCoord m_anchor;
  BufferCoord m_active;
  SelectionMode m_selectionMode = SelectionMode::Normal;
  bool m_insertMode = true;
  bool m_readOnly = false;
  ctl::EditorOptions m_options = kDefaultEditorOptions;
  const codepage::CodePage *m_codePage = &codepage::CodePage::of(codepage::kDefault);
  int m_maxScrollWidth = kMinScrollWidth;
  int m_keptX = 0; // the column vertical moves return to under eoKeepCaretX; 0: none

  std::array<std::optional<BufferCoord>, 10> m_bookmarks{};
  Viewport m_view;
};
