#pragma once
// The code page of a command's entry lines: the one named on the command line, or the one
// guessed from the texts, which is then said on standard error. Raw lines have none.

#include "Arguments.h"
#include "codepage.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class TableReader;

// For a table that is dumped or checked: a guess reads a sample of its lines, spread over it.
std::optional<codepage::Id> codePageOfTable(const Invocation &inv, const TableReader &reader);

// For the UTF-8 entry lines of `inputName` that build or check --lines read: a guess takes the
// code page that holds the characters of a sample of them.
std::optional<codepage::Id> codePageOfLines(const Invocation &inv, const std::string &inputName,
                                            std::span<const std::string_view> lines);
