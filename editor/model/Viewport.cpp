#include "Viewport.h"

#include <algorithm>

bool Viewport::setTopLine(int line, int lineCount) {
  const int lastTop = std::max(1, lineCount - m_linesInWindow + 1);
  const int top = std::clamp(line, 1, lastTop);
  if (top == m_topLine) return false;
  m_topLine = top;
  return true;
}

bool Viewport::setLeftChar(int column, int maxWidth) {
  const int left = std::clamp(column, 1, std::max(1, maxWidth));
  if (left == m_leftChar) return false;
  m_leftChar = left;
  return true;
}

bool Viewport::scrollIntoView(int line, int column, int lineCount, int maxWidth, Scroll how) {
  // A line within half a window of the view counts as near: it scrolls in minimally
  // even when centring was asked for, so that stepping through nearby matches does not jump.
  const int half = m_linesInWindow / 2;
  int top = m_topLine;
  if (line < m_topLine) {
    const bool far = how == Scroll::Centre && m_topLine - line > half;
    top = far ? line - half : line;
  } else if (line > bottomLine()) {
    const bool far = how == Scroll::Centre && line - bottomLine() > half;
    top = far ? line - half : line - m_linesInWindow + 1;
  }
  bool scrolled = setTopLine(top, lineCount);

  int left = m_leftChar;
  if (column < m_leftChar)
    left = column;
  else if (column > m_leftChar + m_charsInWindow - 1)
    left = column - m_charsInWindow + 1;
  scrolled = setLeftChar(left, maxWidth) || scrolled;
  return scrolled;
}
