#pragma once
// Finds the occurrences of a search text in one line, as search and replace needs them:
// scanning left to right and going on after the end of each occurrence found, so that
// occurrences never overlap. Case and word boundaries are those of the code page the lines
// are written in: its letters' case folding (Greek σ, ς and Σ are one letter; in windows-1254
// I and ı are one, İ and i another) and its letters.

#include "EditorTypes.h"
#include "codepage.h"

#include <string>
#include <string_view>
#include <vector>

class LineMatcher {
public:
  // Only ssoMatchCase and ssoWholeWord of `options` matter here. The code page must outlive
  // the matcher (every code page lives as long as the program).
  LineMatcher(std::string_view searchText, ctl::SearchOptions options, const codepage::CodePage &codePage);

  // The 0-based offsets of the occurrences in `line`, left to right.
  std::vector<int> findAll(std::string_view line) const;

  int length() const { return static_cast<int>(m_pattern.size()); }

private:
  bool matchesAt(std::string_view line, std::size_t offset) const;
  bool isWholeWordAt(std::string_view line, std::size_t offset) const;
  char folded(char ch) const;
  bool isLetterOrDigit(char ch) const;

  const codepage::CodePage &m_codePage;
  std::string m_pattern; // case-folded unless the case must match
  bool m_matchCase;
  bool m_wholeWord;
};
