#pragma once
// The editor's font laid out on a fixed grid: every character of the code page takes one cell
// of `charWidth()` x `lineHeight()` pixels. Glyphs are placed cell by cell rather than by the
// font's own (fractional) advance, so that a column's x is always column * charWidth and the
// caret, the selection and the right edge line up with the text at any length.

#include <QFont>
#include <QRawFont>

#include <array>

class CellFont {
public:
  // "Courier New" with 12-pixel characters, fixed pitch (Liberation Mono stands in for it).
  static QFont editorFont();

  explicit CellFont(const QFont &font);

  const QFont &font() const { return m_font; }
  const QRawFont &rawFont() const { return m_rawFont; }
  int charWidth() const { return m_charWidth; }
  int lineHeight() const { return m_lineHeight; }
  int ascent() const { return m_ascent; }

  // The glyph of a code-page byte in the raw font (0, the font's missing-glyph box, when the
  // font lacks it).
  quint32 glyphOf(unsigned char byte) const { return m_glyphs[byte]; }
  bool hasRawFont() const { return m_rawFont.isValid(); }

private:
  QFont m_font;
  QRawFont m_rawFont;
  std::array<quint32, 256> m_glyphs{};
  int m_charWidth = 1;
  int m_lineHeight = 1;
  int m_ascent = 0;
};
