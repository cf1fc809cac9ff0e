#pragma once
// The editing steps that the commands are built from, in the top layer of the editor model
// with them (see LineBuffer.h): they use the public interfaces of EditorModel and LineBuffer.
// Each changes the text through the buffer as one recorded entry of the change that is open
// (or of a change of its own) and answers where the text it wrote ends; none moves the caret.
// Positions are in the model's coordinates (from 1), and where text goes in past the end of a
// line the gap is filled with blanks.

#include "EditorModel.h"

#include <string>
#include <string_view>
#include <vector>

class TextEdits {
public:
  explicit TextEdits(EditorModel &model) : m(model) {}

  // Replaces `count` lines from index `first` (from 0) by `lines`.
  void replaceLines(int first, int count, std::vector<std::string> lines, UndoKind kind);
  // Inserts text (lines split at "\n", "\r\n" and "\r") at `pos`; returns the position just
  // after the text. An empty text changes nothing, also past the end of a line.
  BufferCoord insertText(BufferCoord pos, std::string_view text, UndoKind kind);
  // Removes the normal-mode text between two positions (in text order).
  void deleteText(BufferCoord from, BufferCoord to, UndoKind kind);
  // Removes the selection in its mode and empties it where it began; returns that position.
  BufferCoord deleteSelection(UndoKind kind);
  // Inserts text in a selection mode at `pos`: normal text, a column (each line into the same
  // column of the next line), or whole lines before the line of `pos`. Returns the position
  // after it.
  BufferCoord insertInMode(BufferCoord pos, std::string_view text, SelectionMode mode, UndoKind kind);

private:
  EditorModel &m;
};
