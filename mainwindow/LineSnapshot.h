#pragma once
// A copy of the document's lines for the recovery copy, taken a slice at a time so that
// copying a large document never holds up typing, and still exactly the document as it stands
// when the copy is finished: an edit made between two slices is repeated on the part copied so
// far, and the part not copied yet is copied as it is by then.
//
// This is the one place that knows how the recovery copy gets its lines. A line store that can
// hand out a cheap copy-on-write snapshot would take its place.

#include "PackedLines.h"

class EditorModel;

class LineSnapshot {
public:
  // Starts a new copy: nothing copied yet.
  void restart();
  // Copies up to `maxLines` more lines; true when the copy is complete.
  bool copyMore(const EditorModel &model, std::size_t maxLines);
  bool complete(const EditorModel &model) const;

  // To be told of every change of the model's line list while a copy is under way, after the
  // change: `removed` lines at 0-based `index` gave way to `inserted` lines.
  void linesEdited(const EditorModel &model, int index, int removed, int inserted);

  // The finished copy; the snapshot is empty afterwards.
  PackedLines take();
  // A finished copy that is no longer needed: its memory serves the next copy.
  void giveBack(PackedLines lines) { m_spare = std::move(lines); }

private:
  PackedLines m_lines; // the model's first m_lines.size() lines
  PackedLines m_spare;
};
