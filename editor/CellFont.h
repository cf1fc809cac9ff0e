#pragma once
// The editor's font laid out on a fixed grid: every byte takes one cell of `charWidth()` x
// `lineHeight()` pixels and shows the character its code page gives it. Glyphs are placed cell
// by cell rather than by the font's own (fractional) advance, so that a column's x is always
// column * charWidth and the caret, the selection and the right edge line up with the text at
// any length. Each byte keeps its own cell in stored order, left to right: Hebrew and Arabic
// letters too, with nothing reordered and nothing shaped across cells.
//
// Fonts. The editor's font is a list of fixed-pitch families: "Courier New" (Liberation Mono
// stands in for it), then fonts that hold the letters it lacks (editorFont()). A byte is drawn
// with the first of them that has its character, and after them with the fonts that the
// system picks for the code pages' scripts; only a character that no font has shows the first
// font's missing-glyph box. Glyphs of the first font sit where they always did; a glyph of
// another font is centred in its cell, and so is every combining mark (a Thai vowel sign, a
// Hebrew point, a Vietnamese tone mark), which stands alone in a cell of its own: moved, too,
// into the cell's height where the font places it for a capital above the line. Another font
// whose letters stand lower than the first font's small letters in the same pixel size (Tlwg
// Mono's Thai: five pixels where Liberation Mono's "x" has seven) is drawn larger, so that its
// letters stand as high as the first font's small letters.

#include "codepage.h"

#include <QChar>
#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

class CellFont {
public:
  // "Courier New" with 12-pixel characters, fixed pitch, with its fallback families.
  static QFont editorFont();

  CellFont(const QFont &font, const codepage::CodePage &codePage);

  const QFont &font() const { return m_font; }
  int charWidth() const { return m_charWidth; }
  int lineHeight() const { return m_lineHeight; }
  int ascent() const { return m_ascent; }

  // How a byte is drawn in its cell.
  enum class Look : std::uint8_t {
    Glyph,          // the glyph of its character
    ReverseControl, // C0 controls and DEL: their caret-notation letter in reverse video
    Box,            // C1 controls and characters that draw nothing (bidi marks, joiners)
  };
  struct Cell {
    Look look = Look::Glyph;
    std::uint8_t font = 0; // index of rawFont()
    quint32 glyph = 0;     // 0: the font's missing-glyph box
    QPointF offset;        // where the glyph stands, from the cell's left edge and the baseline
    QChar ch;              // what is drawn: the character, or the letter of a control
  };
  const Cell &cell(unsigned char byte) const { return m_cells[byte]; }
  // How high the ink of the byte's glyph rises above the baseline, and how tall it is, in pixels.
  qreal inkRise(unsigned char byte) const { return inkRise(rawFont(m_cells[byte].font), m_cells[byte].glyph); }
  qreal inkHeight(unsigned char byte) const { return inkHeight(rawFont(m_cells[byte].font), m_cells[byte].glyph); }

  // The fonts the glyphs come from, the editor's own first. Without raw access to the font
  // (hasRawFont() false) the painter draws each cell's character with font() instead.
  bool hasRawFont() const { return !m_rawFonts.empty(); }
  int rawFontCount() const { return static_cast<int>(m_rawFonts.size()); }
  const QRawFont &rawFont(int index) const { return m_rawFonts[static_cast<std::size_t>(index)]; }

private:
  void placeGlyphs(const codepage::CodePage &codePage);
  int fontFor(char32_t ch, std::vector<QRawFont> &candidates);
  void placeGlyph(Cell &cell, char32_t ch, std::vector<QRawFont> &candidates);
  void placeInCell(Cell &cell, char32_t ch);
  // How high the glyph's ink rises above the baseline, and how tall it is, from its outline.
  static qreal inkRise(const QRawFont &font, quint32 glyph);
  static qreal inkHeight(const QRawFont &font, quint32 glyph);
  void matchInkHeights(const codepage::CodePage &codePage);
  QPointF markOffset(const QRectF &ink) const;

  QFont m_font;
  std::vector<QRawFont> m_rawFonts;
  std::array<Cell, 256> m_cells{};
  int m_charWidth = 1;
  int m_lineHeight = 1;
  int m_ascent = 0;
};
