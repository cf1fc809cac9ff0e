/*
 * Collects the offsets at which a search text occurs in a line. The constructor folds the pattern
 * once unless case must match, and each comparison then folds the line's characters the same way.
 * Folding turns one byte into one byte, so offsets and lengths hold for the original line too.
 */
#include "LineMatcher.h"

using namespace ctl;

LineMatcher::LineMatcher(std::string_view searchText, SearchOptions options, const codepage::CodePage &codePage)
    : m_codePage(codePage), m_pattern(searchText), m_matchCase((options & ssoMatchCase) != 0),
      m_wholeWord((options & ssoWholeWord) != 0) {
  if (!m_matchCase)
    for (char &ch : m_pattern) ch = folded(ch);
}

std::vector<int> LineMatcher::findAll(std::string_view line) const {
  std::vector<int> found;
  // An empty pattern would match without advancing the offset and loop forever; the length check
  // keeps the unsigned subtraction below from wrapping.
  if (m_pattern.empty() || line.size() < m_pattern.size()) return found;
  const std::size_t last = line.size() - m_pattern.size();
  std::size_t offset = 0;
  while (offset <= last) {
    if (matchesAt(line, offset) && (!m_wholeWord || isWholeWordAt(line, offset))) {
      found.push_back(static_cast<int>(offset));
      offset += m_pattern.size(); // occurrences never overlap
    } else {
      ++offset;
    }
  }
  return found;
}

bool LineMatcher::matchesAt(std::string_view line, std::size_t offset) const {
  if (m_matchCase) return line.compare(offset, m_pattern.size(), m_pattern) == 0;
  for (std::size_t i = 0; i < m_pattern.size(); ++i)
    if (folded(line[offset + i]) != m_pattern[i]) return false;
  return true;
}

bool LineMatcher::isWholeWordAt(std::string_view line, std::size_t offset) const {
  const std::size_t end = offset + m_pattern.size();
  // The ends of the line count as word boundaries: cat is a whole word in "cat" but not in "cats".
  if (offset > 0 && isLetterOrDigit(line[offset - 1])) return false;
  if (end < line.size() && isLetterOrDigit(line[end])) return false;
  return true;
}

char LineMatcher::folded(char ch) const {
  return static_cast<char>(m_codePage.fold(static_cast<unsigned char>(ch)));
}

bool LineMatcher::isLetterOrDigit(char ch) const {
  return m_codePage.isLetterOrDigit(static_cast<unsigned char>(ch));
}
