#pragma once
// Lines of recovery copies in the tests' terms: plain strings.

#include "model/LineBuffer.h"

#include <string>
#include <vector>

// The lines of a snapshot, one string each.
inline std::vector<std::string> linesOf(const LineSnapshot &lines) {
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < lines.size(); ++i) strings.emplace_back(lines.line(i));
  return strings;
}

// A snapshot of these lines, as an editor hands one to the recovery copy.
inline LineSnapshot snapshotOf(const std::vector<std::string> &lines) {
  LineBuffer buffer;
  buffer.setLines(lines);
  return buffer.snapshot();
}
