#pragma once
// Entry lines "[" NAME "] " TEXT: the split into name and text, and the check that a
// document must pass before it can be saved.

#include "LineSource.h"
#include "TextTable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// NAME: the characters from the second one up to the last "]" (empty without one).
// TEXT: the characters from two past the last "]" to the end (from the second on without one).
// Both are views into `line`.
std::string_view getkey(std::string_view line);
std::string_view gettext(std::string_view line);

// getkey and gettext of one line from one search for its last "]": the check and the writer
// need both of every line.
struct EntryLineParts {
  std::string_view name; // getkey(line)
  std::string_view text; // gettext(line)
};
EntryLineParts splitEntryLine(std::string_view line);

// All that the check needs of a line: whether it is empty, and the sizes of its NAME and TEXT.
struct LineShape {
  bool empty;
  std::size_t nameSize, textSize;
};

namespace linecheck {
// The messages of the per-line rules for the line at `index`; the rare road of checkShapes.
void addLineMessages(std::vector<std::string> &messages, std::size_t index, const LineShape &shape);
void addLastLineMessage(std::vector<std::string> &messages, std::size_t index, const LineShape &shape);

inline constexpr std::size_t kMaxLastName = 6;

// Whether a line of this shape passes every per-line rule.
inline bool passes(const LineShape &shape) {
  return !shape.empty && shape.nameSize > 0 && shape.nameSize <= texttable::kNameSize && shape.textSize > 0;
}
} // namespace linecheck

// The check of lines that come one at a time, as a stream or a writer meets them.
class LineChecker {
public:
  // Checks the next line, whose parts splitEntryLine gave; false when it breaks a per-line rule.
  bool add(std::string_view line, const EntryLineParts &parts) {
    m_last = {line.empty(), parts.name.size(), parts.text.size()};
    const bool passes = linecheck::passes(m_last);
    if (!passes) linecheck::addLineMessages(m_messages, m_count, m_last);
    ++m_count;
    return passes;
  }
  // Whether a line so far broke a rule.
  bool failed() const { return !m_messages.empty(); }
  // Ends the lines: applies the rule for the last one and gives every message, as checkLines.
  std::vector<std::string> finish();

private:
  std::vector<std::string> m_messages;
  LineShape m_last{};
  std::size_t m_count = 0;
};

// One message per broken rule, each ending in ": " and the 0-based index of its line: the
// per-line rules in line order (empty line, empty name, name over 8, empty text), then the
// rule for the last line (name over 6). Empty when the document can be saved.
std::vector<std::string> checkLines(const LineSource &lines);
std::vector<std::string> checkLines(std::span<const std::string> lines);

class TableReader;
// The same check of the lines a table's entries make, without making them: a table whose
// entries share long texts is checked in the memory its file takes.
std::vector<std::string> checkTable(const TableReader &reader);

// The check over `count` lines whose shapes `shapeAt(i)` gives, in the order above.
template <class ShapeAt> std::vector<std::string> checkShapes(std::size_t count, ShapeAt shapeAt) {
  std::vector<std::string> messages;
  // Every rule is applied to every line, whatever earlier rules found.
  for (std::size_t i = 0; i < count; ++i) {
    const LineShape shape = shapeAt(i);
    if (!linecheck::passes(shape)) linecheck::addLineMessages(messages, i, shape);
  }
  if (count > 0) linecheck::addLastLineMessage(messages, count - 1, shapeAt(count - 1));
  return messages;
}
