#pragma once
// Search and replace on an editor model.
//
// The range runs from the caret to the end of the text (backwards: from the start of the
// text to the caret). The lines of the range are visited in the search direction; each line's
// occurrences are found in one pass before any of them is replaced, and only those lying
// wholly inside the range count. The range is the same in every selection mode: the caret
// is a point. An occurrence is always selected as characters from its first to its last
// (the selection mode becomes normal), so that a find in line mode shows the occurrence.
//
// Each occurrence that counts is selected, shown (a line far outside the view comes to
// about its middle) and the caret put after it (forward) or on its first character
// (backwards). A find stops there. A replacement is one change of two entries, the
// removal and the insertion (even when the replacement text is empty); the caret then
// stands after the inserted text (backwards: before it), later occurrences of the line
// move with the text, and inserted text is never searched. Replace all goes on to the
// end of the range inside one update state of the model.
//
// A command of the top layer of the editor model (see LineBuffer.h): it uses the public
// interfaces of EditorModel and LineBuffer only.

#include "EditorModel.h"
#include "LineMatcher.h"
#include "TextEdits.h"

#include <optional>
#include <string_view>

class SearchReplace {
public:
  explicit SearchReplace(EditorModel &model) : m(model), m_edits(model) {}
  // Searches `search` (with ssoReplace or ssoReplaceAll replacing it by `replace`) and returns
  // the number of occurrences handled (0: nothing found, nothing changed). It never wraps
  // around. An empty search text returns 0. While ReadOnly is on, occurrences are found and
  // selected but not replaced.
  int run(std::string_view search, std::string_view replace, ctl::SearchOptions options);

private:
  enum class Mode { Find, ReplaceOne, ReplaceAll };
  enum class Direction { Forward, Backward };
  struct Range {
    BufferCoord start;
    BufferCoord end;
  };
  // What became of one occurrence: whether the search stops, and where the text after it
  // now begins when it was replaced.
  struct Outcome {
    bool stop = false;
    std::optional<BufferCoord> replacedEnd;
  };

  Range range() const;
  int forward(const LineMatcher &matcher, Range range);
  int backward(const LineMatcher &matcher, Range range);
  Outcome handle(BufferCoord begin, BufferCoord end);
  BufferCoord replaceOccurrence(BufferCoord begin, BufferCoord end);

  EditorModel &m;
  TextEdits m_edits;
  std::string_view m_replace;
  Mode m_mode = Mode::Find;
  Direction m_direction = Direction::Forward;
  int m_count = 0;
};
