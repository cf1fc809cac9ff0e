#pragma once
// The editor's text as one string, as assistive technology counts it: the lines joined by
// "\n", one character per byte (the code page maps every byte to one character).
//
// The lengths of the lines follow the model's line notices, so that an edit costs what the
// changed lines cost. The start offsets of the lines are summed lazily, only as far as they
// are asked for, from the first line whose start an edit may have moved: an offset near the
// caret after typing costs nothing more than the typing did.

#include <cstdint>
#include <vector>

class EditorModel;

class TextOffsets {
public:
  // Takes every line's length from the model: at the start, and after changes it was not
  // told about.
  void rebuild(const EditorModel &model);
  // Forgets everything until the next rebuild().
  void clear();
  bool stale() const { return m_stale; }

  // The model's notice that lines [index, index + removed) gave way to `inserted` lines
  // (EditorHost::linesSpliced), applied after the model changed. Returns how many characters
  // the removed lines held, without line breaks.
  std::int64_t linesSpliced(const EditorModel &model, int index, int removed, int inserted);

  int lineCount() const { return static_cast<int>(m_lengths.size()); }
  int lineLength(int index) const { return m_lengths[static_cast<std::size_t>(index)]; }
  // Characters of the whole text, line breaks included.
  std::int64_t length() const;
  // The offset of the first character of line `index` (0 for a text without lines).
  std::int64_t lineStart(int index);
  // The line that holds `offset`; a line's break belongs to it, an offset past the end to the
  // last line. 0 for a text without lines.
  int lineAt(std::int64_t offset);

private:
  void sumStartsThrough(int index);
  void startsMovedAfter(int index);

  std::vector<int> m_lengths;
  std::vector<std::int64_t> m_starts; // right for the lines below m_summed
  int m_summed = 0;
  std::int64_t m_characters = 0; // the lines' characters, without line breaks
  bool m_stale = true;
};
