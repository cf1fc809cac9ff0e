/*
 * Maps between character and screen columns, and finds word boundaries, in one line of bytes.
 * Column conversions walk from the line's start, because a tab's width depends on the column where
 * it begins. Word scans combine isWordChar with the starts found inside runs, computed afresh for
 * each call. Public columns count from 1, while the loops use 0-based indexes.
 */
#include "LineText.h"

#include "WordBreaks.h"
#include "codepage.h"

#include <algorithm>
#include <vector>

namespace {

// `column0` counts from 0: with tabs of 8, a tab at column 3 is 5 wide, at column 8 a full 8.
int widthAt(char ch, int column0, int tabWidth) {
  return ch == '\t' ? tabWidth - column0 % tabWidth : 1;
}

int lengthOf(std::string_view line) { return static_cast<int>(line.size()); }

// Where words begin inside runs of word characters, for scripts without spaces between words.
class InnerStarts {
public:
  InnerStarts(std::string_view line, const codepage::CodePage &codePage)
      : m_starts(codepage::wordStartsWithinRuns(line, codePage)) {}
  // The binary search needs m_starts in ascending order.
  bool at(int i) const { return std::binary_search(m_starts.begin(), m_starts.end(), i); }

private:
  std::vector<int> m_starts;
};

} // namespace

int displayColumn(std::string_view line, int charX, int tabWidth) {
  const int inLine = std::clamp(charX - 1, 0, lengthOf(line));
  int column0 = 0;
  for (int i = 0; i < inLine; ++i) column0 += widthAt(line[i], column0, tabWidth);
  // For "a\tb" and charX 6, the text takes 9 columns and 2 lie beyond it, giving 12; charColumn
  // turns 12 back into 6.
  const int beyondEnd = std::max(0, charX - 1 - lengthOf(line));
  return column0 + beyondEnd + 1;
}

int charColumn(std::string_view line, int displayX, int tabWidth) {
  const int target0 = std::max(0, displayX - 1);
  int column0 = 0;
  for (int i = 0; i < lengthOf(line); ++i) {
    const int width = widthAt(line[i], column0, tabWidth);
    if (target0 < column0 + width) return i + 1;
    column0 += width;
  }
  return lengthOf(line) + 1 + (target0 - column0);
}

int displayWidth(std::string_view line, int tabWidth) {
  return displayColumn(line, lengthOf(line) + 1, tabWidth) - 1;
}

bool isWordChar(char ch, const codepage::CodePage &codePage) {
  return ch == '_' || codePage.isLetterOrDigit(static_cast<unsigned char>(ch));
}

int leadingBlankCount(std::string_view line) {
  int n = 0;
  while (n < lengthOf(line) && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

int nextWordStart(std::string_view line, int x, const codepage::CodePage &codePage) {
  const InnerStarts inner(line, codePage);
  int i = std::max(0, x - 1);
  const int length = lengthOf(line);
  if (i < length && isWordChar(line[i], codePage)) {
    // Stepping before testing leaves an inner start that `x` is already on, so the scan can't
    // return the same word.
    do ++i;
    while (i < length && isWordChar(line[i], codePage) && !inner.at(i));
    if (i < length && inner.at(i)) return i + 1;
  }
  while (i < length && !isWordChar(line[i], codePage)) ++i;
  return i < length ? i + 1 : 0;
}

int previousWordStart(std::string_view line, int x, const codepage::CodePage &codePage) {
  const InnerStarts inner(line, codePage);
  int i = std::min(x - 1, lengthOf(line));
  while (i > 0 && !isWordChar(line[i - 1], codePage)) --i;
  if (i == 0) return 0;
  // The character before `i` is a word character here, so the first step needs no test.
  do --i;
  while (i > 0 && isWordChar(line[i - 1], codePage) && !inner.at(i));
  return i + 1;
}

WordRange wordAround(std::string_view line, int index, const codepage::CodePage &codePage) {
  const int length = lengthOf(line);
  if (index < 0 || index >= length || !isWordChar(line[index], codePage)) return {index, index};
  const InnerStarts inner(line, codePage);
  // `start` stops on an inner start, `end` just before the next one.
  int start = index, end = index + 1;
  while (start > 0 && isWordChar(line[start - 1], codePage) && !inner.at(start)) --start;
  while (end < length && isWordChar(line[end], codePage) && !inner.at(end)) ++end;
  return {start, end};
}
