#pragma once
// Entry lines "[" NAME "] " TEXT: the split into name and text, and the check that a
// document must pass before it can be saved.

#include "LineSource.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The name and the text of an entry line, as views into it. The name ends at the last "]".
struct EntryLineParts {
  std::string_view name;
  std::string_view text;
};
EntryLineParts splitEntryLine(std::string_view line);

// NAME: the characters from the second one up to the last "]" (empty without one).
std::string getkey(std::string_view line);
// TEXT: the characters from two past the last "]" to the end (from the second on without one).
std::string gettext(std::string_view line);

// One message per broken rule, each ending in ": " and the 0-based index of its line: the
// per-line rules in line order (empty line, empty name, name over 8, empty text), then the
// rule for the last line (name over 6). Empty when the document can be saved.
std::vector<std::string> checkLines(const LineSource &lines);
std::vector<std::string> checkLines(std::span<const std::string> lines);
