#pragma once
// The part of the text a view shows, and the arithmetic of scrolling a position into it.
// Lines and screen columns are counted from 1.

class Viewport {
public:
  int topLine() const { return m_topLine; }
  int linesInWindow() const { return m_linesInWindow; }
  int leftChar() const { return m_leftChar; }
  int charsInWindow() const { return m_charsInWindow; }
  int bottomLine() const { return m_topLine + m_linesInWindow - 1; }

  // Each setter clamps: the top line to 1 .. the last line that still fills the window,
  // the left character to 1 .. `maxWidth`, the window sizes to at least 1.
  // They return whether the value changed.
  bool setTopLine(int line, int lineCount);
  bool setLeftChar(int column, int maxWidth);
  void setLinesInWindow(int lines) { m_linesInWindow = lines < 1 ? 1 : lines; }
  void setCharsInWindow(int chars) { m_charsInWindow = chars < 1 ? 1 : chars; }

  // How a position is brought into view.
  enum class Scroll {
    Minimal, // just enough: a line above becomes the top line, below the bottom line
    Centre,  // like Minimal when the line is near the view, else it comes to the middle
  };
  // Scrolls so that `line` and screen column `column` are shown. Returns whether it scrolled.
  bool scrollIntoView(int line, int column, int lineCount, int maxWidth, Scroll how);

private:
  int m_topLine = 1;
  int m_linesInWindow = 20;
  int m_leftChar = 1;
  int m_charsInWindow = 80;
};
