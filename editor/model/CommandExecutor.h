#pragma once
// Carries out the editor's commands on a model: a switch on the command, each case a short
// step built from the editing steps of TextEdits and the model's caret and selection
// operations. The top layer of the editor model (see LineBuffer.h): it uses the public
// interfaces of EditorModel and LineBuffer only. Keys never reach this class; the key table
// has already turned them into commands. An executor is cheap and holds no state of its own:
// make one where a command is to run.
//
// Commands that change the text do nothing while ReadOnly is on; so do undo and redo.

#include "EditorModel.h"
#include "TextEdits.h"

#include <string_view>
#include <utility>
#include <vector>

// How a dragged selection is dropped (drag-and-drop editing).
enum class DropAction { Move, Copy };

class CommandExecutor {
public:
  explicit CommandExecutor(EditorModel &model) : m(model), edits(model) {}

  // Carries out one command of the key table; `ch` is the typed character for ecChar.
  // ecTab and ecShiftTab do nothing: WantTabs is off, so Tab is not the editor's key.
  void execute(ctl::EditorCommand command, char ch = 0);
  // Types each byte of `text` as one ecChar (input-method commits, typed runs).
  void typeText(std::string_view text);

  bool canUndo() const { return !m.readOnly() && m.buffer().canUndo(); }
  bool canRedo() const { return !m.readOnly() && m.buffer().canRedo(); }
  void undo();
  void redo();

  // Clipboard through the model's host (see EditorHost for the errors they let through). Copy
  // and Cut leave the clipboard alone when the selection covers no text (it lies past the end
  // of its lines or of the text). Paste inserts in the mode the clipboard's text came in.
  void cutToClipboard();
  void copyToClipboard();
  void pasteFromClipboard();

  // Replaces the selection (or inserts at the caret when nothing is selected) by `text`, read
  // as normal text with "\n", "\r\n" or "\r" as line breaks, as one undoable change; the caret
  // ends after the text. An empty text removes the selection just as Del does.
  void setSelText(std::string_view text);

  // Drops the selected text at `pos` as one undoable change: Move removes it from its place,
  // Copy leaves it. Returns false and changes nothing when ReadOnly is on, nothing is
  // selected, eoDragDropEditing is off, or a move would drop inside the selection. The dropped
  // text ends up selected.
  bool dropSelectionAt(BufferCoord pos, DropAction action);

private:
  enum class Extend { No, Yes }; // whether a move extends the selection

  bool move(ctl::EditorCommand command);
  bool edit(ctl::EditorCommand command, char ch);
  void other(ctl::EditorCommand command);

  // Movement.
  void moveTo(BufferCoord pos, Extend extend);
  void moveToLine(int y, Extend extend);
  void select(BufferCoord anchor, Extend extend);
  BufferCoord left() const;
  BufferCoord right() const;
  BufferCoord wordLeft() const;
  BufferCoord wordRight() const;
  void page(int direction, Extend extend);
  void scrollLine(int direction);

  // Editing.
  void typeChar(char ch);
  void deleteChar();
  void deleteLastChar();
  void joinWithLineAbove(UndoKind kind);
  int smartTabColumn() const;
  void deleteWord();
  void deleteLastWord();
  void deleteToEndOfLine();
  void deleteLine();
  void lineBreak();
  int indentFor(BufferCoord pos) const;
  void insertLine();
  void blockIndent();
  void blockUnindent();
  void shiftBlockPositions(int first, const std::vector<int> &shift);
  void matchBracket();
  BufferCoord dropPoint(BufferCoord pos) const;

  // The lines a block command works on: the selection's lines, or the caret's line.
  std::pair<int, int> blockLines() const;
  std::string_view caretLine() const { return m.lineText(m.caretY()); }
  int caretLineLength() const { return static_cast<int>(caretLine().size()); }

  EditorModel &m;
  TextEdits edits;
};
