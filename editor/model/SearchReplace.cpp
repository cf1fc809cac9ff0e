#include "SearchReplace.h"

#include <vector>

using namespace ctl;

namespace {

// Holds the model's display frozen for a replace all, also when the host throws.
class UpdateGuard {
public:
  UpdateGuard(EditorModel &model, bool active) : m_model(active ? &model : nullptr) {
    if (m_model) m_model->beginUpdate();
  }
  ~UpdateGuard() {
    if (m_model) m_model->endUpdate();
  }
  UpdateGuard(const UpdateGuard &) = delete;
  UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
  EditorModel *m_model;
};

} // namespace

int SearchReplace::run(std::string_view search, std::string_view replace, SearchOptions options) {
  if (search.empty()) return 0;
  m_direction = (options & ssoBackwards) != 0 ? Direction::Backward : Direction::Forward;
  m_replace = replace;
  m_mode = (options & ssoReplaceAll) != 0 ? Mode::ReplaceAll
           : (options & ssoReplace) != 0  ? Mode::ReplaceOne
                                          : Mode::Find;
  m_count = 0;

  const LineMatcher matcher(search, options, m.codePage());
  const UpdateGuard frozen(m, m_mode == Mode::ReplaceAll);
  return m_direction == Direction::Forward ? forward(matcher, range()) : backward(matcher, range());
}

SearchReplace::Range SearchReplace::range() const {
  const BufferCoord textStart{1, 1};
  const BufferCoord textEnd{static_cast<int>(m.lineText(m.buffer().count()).size()) + 1,
                            std::max(1, m.buffer().count())};
  const BufferCoord caret = m.caretXY();
  return m_direction == Direction::Forward ? Range{caret, textEnd} : Range{textStart, caret};
}

// Positions are tested against the range as the text was before this search replaced
// anything: so the range's end moves with replacements made on its last line.
int SearchReplace::forward(const LineMatcher &matcher, Range range) {
  const int length = matcher.length();
  int addedLines = 0; // by replacement texts that held line breaks
  for (int y = range.start.y; y <= range.end.y; ++y) {
    const std::vector<int> found = matcher.findAll(m.lineText(y + addedLines));
    int oldBase = 0;                       // offset in the line as found...
    BufferCoord newBase{1, y + addedLines}; // ...and where that text stands now
    for (const int offset : found) {
      const BufferCoord oldBegin{offset + 1, y};
      const BufferCoord oldEnd{offset + 1 + length, y};
      if (oldBegin < range.start || range.end < oldEnd) continue;
      const BufferCoord begin{newBase.x + offset - oldBase, newBase.y};
      const Outcome outcome = handle(begin, {begin.x + length, begin.y});
      if (outcome.replacedEnd) {
        oldBase = offset + length;
        newBase = *outcome.replacedEnd;
        addedLines += newBase.y - begin.y;
      }
      if (outcome.stop) return m_count;
    }
  }
  return m_count;
}

int SearchReplace::backward(const LineMatcher &matcher, Range range) {
  const int length = matcher.length();
  for (int y = range.end.y; y >= range.start.y; --y) {
    const std::vector<int> found = matcher.findAll(m.lineText(y));
    // Right to left: a replacement changes nothing left of it or above it.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      const BufferCoord begin{*it + 1, y};
      const BufferCoord end{*it + 1 + length, y};
      if (begin < range.start || range.end < end) continue;
      if (handle(begin, end).stop) return m_count;
    }
  }
  return m_count;
}

SearchReplace::Outcome SearchReplace::handle(BufferCoord begin, BufferCoord end) {
  const bool backwards = m_direction == Direction::Backward;
  ++m_count;
  m.scrollTo(backwards ? end : begin, Viewport::Scroll::Centre);
  m.moveCaret(backwards ? begin : end, Viewport::Scroll::Centre);
  // The occurrence is selected as characters whatever mode the user chose.
  m.setSelectionMode(SelectionMode::Normal);
  m.setSelection(begin, end);
  if (m_mode == Mode::Find || m.readOnly()) return {true, std::nullopt};
  const BufferCoord replacedEnd = replaceOccurrence(begin, end);
  return {m_mode != Mode::ReplaceAll, replacedEnd};
}

BufferCoord SearchReplace::replaceOccurrence(BufferCoord begin, BufferCoord end) {
  EditorModel::ChangeScope change(m);
  m_edits.deleteText(begin, end, UndoKind::Replace);
  BufferCoord after = begin;
  if (m_replace.empty()) {
    // An empty replacement is still recorded as the change's insertion entry.
    m_edits.replaceLines(begin.y - 1, 1, {std::string(m.lineText(begin.y))}, UndoKind::Replace);
  } else {
    after = m_edits.insertText(begin, m_replace, UndoKind::Replace);
  }
  m.moveCaret(m_direction == Direction::Backward ? begin : after);
  m.collapseSelection();
  return after;
}
