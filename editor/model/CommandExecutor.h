#pragma once
// Carries out one editor command on a model: a switch on the command, each case a short
// step built from the model's editing primitives. Keys never reach this class; the key
// table has already turned them into commands.

#include "EditorModel.h"

#include <string_view>
#include <utility>
#include <vector>

class CommandExecutor {
public:
  explicit CommandExecutor(EditorModel &model) : m(model) {}
  void execute(EditorCommand command, char ch);

private:
  enum class Extend { No, Yes }; // whether a move extends the selection

  bool move(EditorCommand command);
  bool edit(EditorCommand command, char ch);
  void other(EditorCommand command);

  // Movement.
  void moveTo(BufferCoord pos, Extend extend);
  void moveToLine(int y, Extend extend);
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

  // The lines a block command works on: the selection's lines, or the caret's line.
  std::pair<int, int> blockLines() const;
  std::string_view caretLine() const { return m.lineText(m.m_caret.y); }
  int caretLineLength() const { return static_cast<int>(caretLine().size()); }

  EditorModel &m;
};
