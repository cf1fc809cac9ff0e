#include "CellFont.h"

#include "codepage.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

QFont CellFont::editorFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(12);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

CellFont::CellFont(const QFont &font) : m_font(font), m_rawFont(QRawFont::fromFont(font)) {
  const QFontMetrics metrics(font);
  const QFontMetricsF exact(font);
  m_charWidth = std::max(1, static_cast<int>(std::lround(exact.horizontalAdvance(QLatin1Char('M')))));
  m_lineHeight = std::max(1, metrics.height());
  m_ascent = metrics.ascent();
  if (!m_rawFont.isValid()) return;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t ch = codepage::CodePage::windows1252().toUnicode(static_cast<unsigned char>(byte));
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    m_glyphs[static_cast<std::size_t>(byte)] = glyphs.isEmpty() ? 0 : glyphs.front();
  }
}
