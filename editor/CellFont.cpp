#include "CellFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The scripts of the code pages. The fonts the system picks for them are tried after the
// editor's own families, for a machine that lacks those.
constexpr QFontDatabase::WritingSystem kScripts[] = {
    QFontDatabase::Greek,  QFontDatabase::Cyrillic, QFontDatabase::Hebrew,
    QFontDatabase::Arabic, QFontDatabase::Thai,     QFontDatabase::Vietnamese,
};

// C0 controls and DEL have no picture in the font: they are drawn as their caret-notation
// letter ("A" for 0x01, "?" for DEL) in reverse video.
bool isReverseControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
char16_t reverseControlLetter(unsigned char byte) { return byte == 0x7F ? u'?' : static_cast<char16_t>(u'@' + byte); }

// C1 controls (the bytes a code page leaves undefined in 0x80-0x9F) and format characters
// (the bidi marks and joiners of windows-1255 and 1256) draw nothing of their own: a box
// shows that a byte is there. The soft hyphen keeps the glyph the font gives it.
bool drawsNothing(char32_t ch) {
  const QChar::Category category = QChar::category(ch);
  return category == QChar::Other_Control || (category == QChar::Other_Format && ch != U'\u00AD');
}

quint32 glyphIn(const QRawFont &font, char32_t ch) {
  const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&ch, 1));
  return glyphs.isEmpty() ? 0 : glyphs.front();
}

// The fonts tried for a character the editor's own font lacks: the other families of its list
// that the machine has, then those the system picks for each script.
std::vector<QRawFont> fallbackRawFonts(const QFont &font) {
  std::vector<QRawFont> fonts;
  const QStringList families = font.families();
  for (qsizetype i = 1; i < families.size(); ++i) {
    QFont one = font;
    one.setFamilies({families[i]});
    QRawFont raw = QRawFont::fromFont(one);
    // A family the machine lacks resolves to some other font: the script picks cover that.
    if (raw.isValid() && raw.familyName().compare(families[i], Qt::CaseInsensitive) == 0)
      fonts.push_back(std::move(raw));
  }
  for (const QFontDatabase::WritingSystem script : kScripts) fonts.push_back(QRawFont::fromFont(font, script));
  return fonts;
}

} // namespace

QFont CellFont::editorFont() {
  QFont font(QStringLiteral("Courier New"));
  // Liberation Mono is named right after Courier New because Qt tries the listed families
  // before the system's stand-in for a family it does not have. The others follow for the
  // letters Liberation Mono lacks: DejaVu Sans Mono has Arabic, FreeMono the Urdu letters of
  // windows-1256 (Debian: fonts-freefont-ttf), Tlwg Mono Thai (fonts-tlwg-mono).
  font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("DejaVu Sans Mono"), QStringLiteral("FreeMono"), QStringLiteral("Tlwg Mono")});
  font.setPixelSize(12);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

CellFont::CellFont(const QFont &font, const codepage::CodePage &codePage) : m_font(font) {
  const QFontMetrics metrics(font);
  const QFontMetricsF exact(font);
  m_charWidth = std::max(1, static_cast<int>(std::lround(exact.horizontalAdvance(QLatin1Char('M')))));
  m_lineHeight = std::max(1, metrics.height());
  m_ascent = metrics.ascent();
  if (QRawFont own = QRawFont::fromFont(font); own.isValid()) m_rawFonts.push_back(std::move(own));
  placeGlyphs(codePage);
}

void CellFont::placeGlyphs(const codepage::CodePage &codePage) {
  // Made at the first character that the editor's own font lacks: most code pages have none.
  std::vector<QRawFont> candidates;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    Cell &cell = m_cells[byte];
    const char32_t ch = codePage.toUnicode(byte);
    if (isReverseControl(byte)) {
      cell.look = Look::ReverseControl;
      cell.ch = QChar(reverseControlLetter(byte));
      if (hasRawFont()) cell.glyph = glyphIn(m_rawFonts.front(), cell.ch.unicode());
      continue;
    }
    cell.ch = QChar(static_cast<char16_t>(ch));
    if (drawsNothing(ch)) {
      cell.look = Look::Box;
      continue;
    }
    if (hasRawFont()) placeGlyph(cell, ch, candidates);
  }
  if (m_rawFonts.size() > 1) matchInkHeights(codePage);
}

// How high the glyph's ink rises above the baseline, and how tall it is, from its outline.
qreal CellFont::inkRise(const QRawFont &font, quint32 glyph) { return -font.pathForGlyph(glyph).boundingRect().top(); }
qreal CellFont::inkHeight(const QRawFont &font, quint32 glyph) { return font.pathForGlyph(glyph).boundingRect().height(); }

// The ink height of the first font's small letters ("x") against the median ink height of the
// small and caseless letters each other font draws here; a font whose letters are smaller is
// made larger, by no more than half again, so that a wide letter still mostly keeps to its cell.
// None is made smaller: Arabic's letters reach below the line and above it by their nature.
void CellFont::matchInkHeights(const codepage::CodePage &codePage) {
  constexpr qreal kLargest = 1.5;
  constexpr qreal kCloseEnough = 1.05;
  const QRawFont &own = m_rawFonts.front();
  const qreal smallLetters = inkHeight(own, glyphIn(own, U'x'));
  if (smallLetters <= 0) return;
  for (std::size_t index = 1; index < m_rawFonts.size(); ++index) {
    std::vector<qreal> heights;
    for (int value = 0x80; value < 256; ++value) {
      const Cell &cell = m_cells[static_cast<std::size_t>(value)];
      const char32_t ch = codePage.toUnicode(static_cast<unsigned char>(value));
      if (cell.look != Look::Glyph || cell.font != index || !QChar::isLetter(ch) || QChar::isUpper(ch)) continue;
      heights.push_back(inkHeight(m_rawFonts[index], cell.glyph));
    }
    if (heights.empty()) continue;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    const qreal median = heights[heights.size() / 2];
    if (median <= 0 || smallLetters / median < kCloseEnough) continue;
    QRawFont &font = m_rawFonts[index];
    font.setPixelSize(font.pixelSize() * std::min(kLargest, smallLetters / median));
    for (int value = 0; value < 256; ++value) {
      Cell &cell = m_cells[static_cast<std::size_t>(value)];
      if (cell.look == Look::Glyph && cell.font == index)
        placeInCell(cell, codePage.toUnicode(static_cast<unsigned char>(value)));
    }
  }
}

void CellFont::placeGlyph(Cell &cell, char32_t ch, std::vector<QRawFont> &candidates) {
  cell.font = static_cast<std::uint8_t>(fontFor(ch, candidates));
  cell.glyph = glyphIn(rawFont(cell.font), ch);
  placeInCell(cell, ch);
}

void CellFont::placeInCell(Cell &cell, char32_t ch) {
  const QRawFont &font = rawFont(cell.font);
  cell.offset = QPointF();
  if (QChar::isMark(ch)) {
    cell.offset = markOffset(font.boundingRect(cell.glyph));
  } else if (cell.font != 0) {
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{cell.glyph});
    cell.offset.setX(std::round((m_charWidth - (advances.isEmpty() ? 0 : advances.front().x())) / 2));
  }
}

// A mark is drawn for the letter before it, often left of its own origin and, for a capital,
// above the line: its ink (`ink`, from the glyph's origin on the baseline) is centred across its
// cell and moved down or up only as far as it must to lie within the cell.
QPointF CellFont::markOffset(const QRectF &ink) const {
  const qreal dx = std::round(m_charWidth / 2.0 - ink.center().x());
  const qreal top = m_ascent + ink.top();
  const qreal bottom = m_ascent + ink.bottom();
  qreal dy = 0;
  if (top < 0) dy = std::ceil(-top);
  else if (bottom > m_lineHeight) dy = -std::ceil(bottom - m_lineHeight);
  return {dx, dy};
}

// The index in m_rawFonts of the font that draws `ch`: the editor's own when it has it, else
// the first candidate that has it (added to m_rawFonts at its first use), else the editor's
// own, whose missing-glyph box then shows.
int CellFont::fontFor(char32_t ch, std::vector<QRawFont> &candidates) {
  if (m_rawFonts.front().supportsCharacter(ch)) return 0;
  if (candidates.empty()) candidates = fallbackRawFonts(m_font);
  for (const QRawFont &candidate : candidates) {
    if (!candidate.isValid() || !candidate.supportsCharacter(ch)) continue;
    const auto used = std::find(m_rawFonts.begin(), m_rawFonts.end(), candidate);
    if (used != m_rawFonts.end()) return static_cast<int>(used - m_rawFonts.begin());
    m_rawFonts.push_back(candidate);
    return static_cast<int>(m_rawFonts.size()) - 1;
  }
  return 0;
}
