#pragma once
// An editor's lines in the tests' terms: one string each, read through the buffer's own
// reading call.

#include "LineBuffer.h"

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> linesOf(const LineBuffer &buffer) {
  std::vector<std::string_view> views(static_cast<std::size_t>(buffer.count()));
  buffer.read(0, views);
  return {views.begin(), views.end()};
}
