/*
 * Splits entry lines at their last "]" and turns broken rules into messages. Lines pass through
 * splitEntryLine into a LineChecker, which counts them and remembers the last shape; a table hands
 * only shapes to checkShapes. Both roads build their messages with addLineMessages and
 * addLastLineMessage, so their wording agrees.
 */
#include "LineCheck.h"

#include "TableReader.h"

#include <cstring>

namespace {

constexpr std::string_view kEmptyLine = "there is a empty line and i want you to delete it, line number: ";
constexpr std::string_view kNoName = "key name is not inside [ ] or empty key name, line number: ";
constexpr std::string_view kLongName = "key name length exceeds 8 chars, line number: ";
constexpr std::string_view kNoText = "no text, line number: ";
constexpr std::string_view kLongLastName = "last key name length exceeds 6 chars, line number: ";

std::string message(std::string_view text, std::size_t line) {
  std::string m(text);
  m += std::to_string(line);
  return m;
}

} // namespace

namespace {

// The index of the line's last "]", or npos as rfind gives it. memrchr searches many bytes at
// a step; the check and the save look at every line.
std::size_t lastBracket(std::string_view line) {
  // An empty view may hold a null pointer, which memrchr must not be given.
  if (line.empty()) return std::string_view::npos;
  const void *last = memrchr(line.data(), ']', line.size());
  return last ? static_cast<std::size_t>(static_cast<const char *>(last) - line.data()) : std::string_view::npos;
}

} // namespace

// The first character and the one after the "]" stand for the opening bracket and the blank
// and are not examined.
EntryLineParts splitEntryLine(std::string_view line) {
  if (line.empty()) return {};
  const std::size_t close = lastBracket(line);
  if (close == std::string_view::npos) return {{}, line.substr(1)};
  // "[ABC] Hi" has its "]" at 4: the name is the 3 characters from 1, the text starts at 6. With
  // the "]" at 0, close - 1 would wrap and the name would take the rest of the line.
  const std::string_view name = close < 2 ? std::string_view() : line.substr(1, close - 1);
  // In a line that ends with its "]", close + 2 lies past the end, where substr would throw.
  return {name, close + 2 <= line.size() ? line.substr(close + 2) : std::string_view()};
}

std::string_view getkey(std::string_view line) { return splitEntryLine(line).name; }
std::string_view gettext(std::string_view line) { return splitEntryLine(line).text; }

// The rules are independent: an empty line also has no name and no text, and gets three messages.
void linecheck::addLineMessages(std::vector<std::string> &messages, std::size_t index, const LineShape &shape) {
  if (shape.empty) messages.push_back(message(kEmptyLine, index));
  if (shape.nameSize == 0) messages.push_back(message(kNoName, index));
  if (shape.nameSize > texttable::kNameSize) messages.push_back(message(kLongName, index));
  if (shape.textSize == 0) messages.push_back(message(kNoText, index));
}

// A name of 7 or 8 characters passes elsewhere and fails only here; one of 9 gets both length
// messages.
void linecheck::addLastLineMessage(std::vector<std::string> &messages, std::size_t index, const LineShape &shape) {
  if (shape.nameSize > kMaxLastName) messages.push_back(message(kLongLastName, index));
}

// The count is already one past the last line, hence the - 1. The messages are moved out, so
// failed() tells nothing afterwards.
std::vector<std::string> LineChecker::finish() {
  if (m_count > 0) linecheck::addLastLineMessage(m_messages, m_count - 1, m_last);
  return std::move(m_messages);
}

std::vector<std::string> checkLines(const LineSource &lines) {
  LineChecker checker;
  forEachLine(lines, [&](std::size_t, std::string_view line) { checker.add(line, splitEntryLine(line)); });
  return checker.finish();
}

std::vector<std::string> checkTable(const TableReader &reader) {
  return checkShapes(reader.count(), [&reader](std::size_t i) { return reader.lineShape(i); });
}

std::vector<std::string> checkLines(std::span<const std::string> lines) { return checkLines(StringLines(lines)); }
