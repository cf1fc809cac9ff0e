/*
 * Passes names and texts one by one, in the order given, to a TableBuilder, and reads its image
 * only after finish(). The path function at the end stands apart and works on the string alone.
 */
#include "TableWriter.h"

#include "LineCheck.h"
#include "TableBuilder.h"
#include "TextTable.h"

std::string buildTable(const LineSource &lines) {
  TableBuilder builder;
  forEachLine(lines, [&](std::size_t, std::string_view line) {
    const auto [name, text] = splitEntryLine(line);
    builder.addEntry(name, text);
  });
  builder.finish();
  return builder.image();
}

std::string buildTable(std::span<const TableEntry> entries) {
  TableBuilder builder;
  for (const TableEntry &entry : entries) builder.addEntry(entry.name, entry.text);
  builder.finish();
  return builder.image();
}

std::string buildTable(std::span<const std::string> lines) { return buildTable(StringLines(lines)); }

std::string forcedJmqName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // In "a.b/c" the dot at 1 comes before the slash at 3, so ".jmq" is appended.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    return std::string(name.substr(0, dot)) + ".jmq";
  return std::string(name) + ".jmq";
}
