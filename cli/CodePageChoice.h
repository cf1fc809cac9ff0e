#pragma once
// The code page of a command's entry lines: the one named on the command line, or the one
// guessed from the texts, which is then said on standard error. Raw lines have none.

#include "Arguments.h"
#include "codepage.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TableReader;

// For a table that is dumped or checked: a guess reads a sample of its lines, spread over it.
std::optional<codepage::Id> codePageOfTable(const Invocation &inv, const TableReader &reader);

// For the UTF-8 entry lines of `inputName` that build or check --lines read: a guess takes the
// code page that holds the characters of a sample of lines, spread over `count` places that
// `line(i)` reads (a line may come cut short).
std::optional<codepage::Id> codePageOfLines(const Invocation &inv, const std::string &inputName, std::size_t count,
                                            const std::function<std::string_view(std::size_t)> &line);
// The same for lines held whole.
inline std::optional<codepage::Id> codePageOfLines(const Invocation &inv, const std::string &inputName,
                                                   std::span<const std::string_view> lines) {
  return codePageOfLines(inv, inputName, lines.size(), [lines](std::size_t i) { return lines[i]; });
}
