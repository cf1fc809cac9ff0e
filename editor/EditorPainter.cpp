#include "EditorPainter.h"

#include "model/EditorModel.h"
#include "model/LineText.h"

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <array>
#include <utility>

struct EditorPainter::SelectionSpan {
  int first;
  int last;
};

namespace {

// C0 controls and DEL have no picture in the font: they are drawn as their caret-notation letter
// ("A" for 0x01, "?" for DEL) in reverse video, one cell wide like every other character.
bool isReverseControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
unsigned char reverseControlLetter(unsigned char byte) {
  return byte == 0x7F ? '?' : static_cast<unsigned char>('@' + byte);
}
// The five bytes that windows-1252 leaves undefined stand for C1 controls: drawn as an empty box.
bool isBoxControl(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The glyphs of one row, gathered by the colour they are drawn in, so that a row costs four
// glyph runs whatever its length.
enum GlyphColour { Plain, Selected, ReversePlain, ReverseSelected, GlyphColourCount };

struct RowGlyphs {
  std::array<QList<quint32>, GlyphColourCount> glyphs;
  std::array<QList<QPointF>, GlyphColourCount> positions;
  std::array<QList<unsigned char>, GlyphColourCount> bytes; // for fonts without raw access

  void add(GlyphColour colour, quint32 glyph, unsigned char byte, QPointF pos) {
    glyphs[colour].append(glyph);
    positions[colour].append(pos);
    bytes[colour].append(byte);
  }
};

void drawGlyphs(QPainter &painter, const CellFont &font, const RowGlyphs &row, GlyphColour colour,
                const QColor &pen) {
  if (row.glyphs[colour].isEmpty()) return;
  painter.setPen(pen);
  if (font.hasRawFont()) {
    QGlyphRun run;
    run.setRawFont(font.rawFont());
    run.setGlyphIndexes(row.glyphs[colour]);
    run.setPositions(row.positions[colour]);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return;
  }
  painter.setFont(font.font());
  for (qsizetype i = 0; i < row.bytes[colour].size(); ++i)
    painter.drawText(row.positions[colour][i], QString(QChar(row.bytes[colour][i])));
}

} // namespace

EditorPainter::EditorPainter(const EditorModel &model, const CellFont &font, EditorColors colors)
    : m_model(model), m_font(font), m_colors(std::move(colors)) {}

int EditorPainter::columnX(int column) const {
  return (column - m_model.leftChar()) * m_font.charWidth();
}

QRect EditorPainter::cellRect(BufferCoord pos) const {
  const int row = pos.y - m_model.topLine();
  if (row < 0 || row > m_model.linesInWindow()) return {};
  const int column = displayColumn(m_model.lineText(pos.y), pos.x, m_model.tabWidth());
  return QRect(columnX(column), row * m_font.lineHeight(), m_font.charWidth(), m_font.lineHeight());
}

void EditorPainter::paint(QPainter &painter, const QRect &dirty, int viewWidth,
                          const std::optional<CaretMark> &caret) const {
  const int lineHeight = m_font.lineHeight();
  const int firstRow = std::max(0, dirty.top() / lineHeight);
  const int lastRow = std::max(firstRow, dirty.bottom() / lineHeight);
  for (int row = firstRow; row <= lastRow; ++row)
    paintRow(painter, m_model.topLine() + row, row * lineHeight, viewWidth);

  const int edge = rightEdgeX();
  if (edge >= 0 && edge < viewWidth)
    painter.fillRect(QRect(edge, dirty.top(), 1, dirty.height()), m_colors.rightEdge);

  if (caret) paintCaret(painter, *caret);
}

void EditorPainter::paintRow(QPainter &painter, int y, int top, int viewWidth) const {
  painter.fillRect(QRect(0, top, viewWidth, m_font.lineHeight()), m_colors.background);
  if (y > m_model.buffer().count()) return;

  const std::string_view line = m_model.lineText(y);
  const auto selection = selectionSpan(y, line, viewWidth);
  if (selection) {
    const int left = std::max(0, columnX(selection->first));
    const int right = std::min(viewWidth, columnX(selection->last));
    if (right > left)
      painter.fillRect(QRect(left, top, right - left, m_font.lineHeight()), m_colors.highlight);
  }
  paintText(painter, line, top, viewWidth, selection);
}

std::optional<EditorPainter::SelectionSpan>
EditorPainter::selectionSpan(int y, std::string_view line, int viewWidth) const {
  const auto part = m_model.selectionOnLine(y);
  if (!part) return std::nullopt;
  const int tabWidth = m_model.tabWidth();
  SelectionSpan span{displayColumn(line, part->first, tabWidth), displayColumn(line, part->last, tabWidth)};
  if (part->throughEnd) {
    if (m_model.selectionMode() == SelectionMode::Line) {
      // Whole lines are selected to the right border of the view.
      span.last = std::max(span.last, m_model.leftChar() + viewWidth / m_font.charWidth() + 1);
    } else {
      // One more cell stands for the selected line break, so that a selected empty line shows.
      span.last = std::max(span.last, displayWidth(line, tabWidth) + 1) + 1;
    }
  }
  if (span.last <= span.first) return std::nullopt;
  return span;
}

void EditorPainter::paintText(QPainter &painter, std::string_view line, int top, int viewWidth,
                              const std::optional<SelectionSpan> &selection) const {
  const int charWidth = m_font.charWidth();
  const int tabWidth = m_model.tabWidth();
  const int firstColumn = m_model.leftChar();
  const int lastColumn = firstColumn + viewWidth / charWidth + 1;
  const qreal baseline = top + m_font.ascent();
  RowGlyphs row;

  int column = 1;
  for (const char ch : line) {
    if (column > lastColumn) break;
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\t') {
      column += tabWidth - (column - 1) % tabWidth;
      continue;
    }
    if (column >= firstColumn) {
      const bool selected = selection && column >= selection->first && column < selection->last;
      const QColor &ink = selected ? m_colors.highlightedText : m_colors.text;
      const int x = columnX(column);
      if (isReverseControl(byte)) {
        painter.fillRect(QRect(x, top, charWidth, m_font.lineHeight()), ink);
        const unsigned char letter = reverseControlLetter(byte);
        row.add(selected ? ReverseSelected : ReversePlain, m_font.glyphOf(letter), letter, {qreal(x), baseline});
      } else if (isBoxControl(byte)) {
        painter.setPen(ink);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(x + 1, top + 2, charWidth - 3, m_font.lineHeight() - 5));
      } else {
        row.add(selected ? Selected : Plain, m_font.glyphOf(byte), byte, {qreal(x), baseline});
      }
    }
    ++column;
  }

  drawGlyphs(painter, m_font, row, Plain, m_colors.text);
  drawGlyphs(painter, m_font, row, Selected, m_colors.highlightedText);
  drawGlyphs(painter, m_font, row, ReversePlain, m_colors.background);
  drawGlyphs(painter, m_font, row, ReverseSelected, m_colors.highlight);
}

void EditorPainter::paintCaret(QPainter &painter, const CaretMark &caret) const {
  QRect rect = cellRect(caret.pos);
  if (rect.isEmpty()) return;
  if (caret.shape == CaretMark::Shape::Bar) rect.setWidth(kBarCaretWidth);
  // The caret inverts what lies under it, so the character under a block caret stays readable.
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.fillRect(rect, Qt::white);
  painter.restore();
}
