#pragma once
// Finds the occurrences of a search text in one line, as search and replace needs them:
// scanning left to right and going on after the end of each occurrence found, so that
// occurrences never overlap.

#include "EditorTypes.h"

#include <string>
#include <string_view>
#include <vector>

class LineMatcher {
public:
  // Only ssoMatchCase and ssoWholeWord of `options` matter here.
  LineMatcher(std::string_view searchText, ctl::SearchOptions options);

  // The 0-based offsets of the occurrences in `line`, left to right.
  std::vector<int> findAll(std::string_view line) const;

  int length() const { return static_cast<int>(m_pattern.size()); }

private:
  bool matchesAt(std::string_view line, std::size_t offset) const;
  bool isWholeWordAt(std::string_view line, std::size_t offset) const;

  std::string m_pattern; // lower-cased unless the case must match
  bool m_matchCase;
  bool m_wholeWord;
};
