#pragma once
// Turns entry lines, or entries, back into a text table file image in one call (TableBuilder.h
// builds one as the lines come).

#include "LineSource.h"

#include <span>
#include <string>
#include <string_view>

// The file image of the lines: key section, then text data, texts in line order without
// gaps. The lines must have passed checkLines. Throws TableError when the document exceeds
// the format's 32-bit lengths and offsets.
std::string buildTable(const LineSource &lines);
std::string buildTable(std::span<const std::string> lines);

// An entry as the file holds it: a name of at most 8 characters and its text.
struct TableEntry {
  std::string_view name, text;
};
// The file image of the entries, in their order: names and texts are stored as they are, so
// that a text holding "]" is kept, and no check is made. Throws TableError for a name over 8
// characters and as above.
std::string buildTable(std::span<const TableEntry> entries);

// `name` with the extension ".jmq": a dot in the last part of the path (after the last "/")
// starts the extension that ".jmq" replaces; a last part without a dot gets ".jmq" appended.
std::string forcedJmqName(std::string_view name);
