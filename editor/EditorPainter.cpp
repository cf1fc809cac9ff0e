/*
 * Draws the visible lines of the editor as a grid of equal cells. For each row touched by the area
 * to repaint it fills the background, then the selection, then the text; the right edge and the
 * caret follow on top of all rows. Positions in a line are first turned into display columns,
 * which allow for tabs, and columnX turns those into pixels for the current horizontal scroll. The
 * glyphs of a row are gathered while its bytes are walked and drawn together at the end, so they
 * lie over the fills made on the way.
 */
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

// Display columns, not positions in the line: first is included, last is not.
struct EditorPainter::SelectionSpan {
  int first;
  int last;
};

namespace {

// The values index the array of runs for each font, so the count must stay last. The two reverse
// colours are for glyphs drawn on a cell filled with the text's own colour.
enum GlyphColour { Plain, Selected, ReversePlain, ReverseSelected, GlyphColourCount };

// The lists run in parallel: entry i of each belongs to the same cell.
struct GlyphRun {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  QList<QChar> chars; // for fonts without raw access
};

} // namespace

// The glyphs of one row, gathered by the colour they are drawn in and the font they come from,
// so that a row costs a glyph run per colour and font whatever its length: four at most for a
// row of Latin text. One is kept for all rows of a paint, its lists emptied for each row.
class EditorPainter::RowGlyphs {
public:
  // At least one slot is kept, so that cells with font index 0 have a place even when the font
  // reports no raw fonts.
  explicit RowGlyphs(int fontCount) : m_runs(static_cast<std::size_t>(std::max(1, fontCount))) {}

  void clear() {
    for (auto &runs : m_runs)
      for (GlyphRun &run : runs) {
        run.glyphs.clear();
        run.positions.clear();
        run.chars.clear();
      }
  }
  // The cell's font index must be below the number of slots; it is not checked here.
  void add(GlyphColour colour, const CellFont::Cell &cell, QPointF pos) {
    GlyphRun &run = m_runs[cell.font][colour];
    run.glyphs.append(cell.glyph);
    run.positions.append(pos);
    run.chars.append(cell.ch);
  }
  void draw(QPainter &painter, const CellFont &font, GlyphColour colour, const QColor &pen) const;

private:
  std::vector<std::array<GlyphRun, GlyphColourCount>> m_runs; // by font, then colour
};

void EditorPainter::RowGlyphs::draw(QPainter &painter, const CellFont &font, GlyphColour colour, const QColor &pen) const {
  for (std::size_t index = 0; index < m_runs.size(); ++index) {
    const GlyphRun &run = m_runs[index][colour];
    if (run.glyphs.isEmpty()) continue;
    painter.setPen(pen);
    if (font.hasRawFont()) {
      QGlyphRun glyphs;
      glyphs.setRawFont(font.rawFont(static_cast<int>(index)));
      glyphs.setGlyphIndexes(run.glyphs);
      glyphs.setPositions(run.positions);
      // The positions are already those of the painter, hence the origin of 0, 0.
      painter.drawGlyphRun(QPointF(0, 0), glyphs);
      continue;
    }
    painter.setFont(font.font());
    for (qsizetype i = 0; i < run.chars.size(); ++i) painter.drawText(run.positions[i], QString(run.chars[i]));
  }
}

EditorPainter::EditorPainter(const EditorModel &model, const CellFont &font, EditorColors colors)
    : m_model(model), m_font(font), m_colors(std::move(colors)) {}

// Columns left of the view give negative values: with leftChar 5 and cells 8 wide, column 7 lies
// at 16 and column 3 at -16.
int EditorPainter::columnX(int column) const {
  return (column - m_model.leftChar()) * m_font.charWidth();
}

// Empty when the line is above the view or more than linesInWindow rows below its top. A column
// scrolled out sideways still gives a rectangle, outside the view.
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
  RowGlyphs glyphs(m_font.rawFontCount());
  for (int row = firstRow; row <= lastRow; ++row)
    paintRow(painter, glyphs, m_model.topLine() + row, row * lineHeight, viewWidth);

  // Drawn after the rows, whose backgrounds would cover it; a negative result draws no edge.
  const int edge = rightEdgeX();
  if (edge >= 0 && edge < viewWidth)
    painter.fillRect(QRect(edge, dirty.top(), 1, dirty.height()), m_colors.rightEdge);

  if (caret) paintCaret(painter, *caret);
}

void EditorPainter::paintRow(QPainter &painter, RowGlyphs &glyphs, int y, int top, int viewWidth) const {
  painter.fillRect(QRect(0, top, viewWidth, m_font.lineHeight()), m_colors.background);
  // Lines count from 1. The background is filled before this, so rows below the last line are
  // wiped too.
  if (y > m_model.buffer().count()) return;

  const std::string_view line = m_model.lineText(y);
  const auto selection = selectionSpan(y, line, viewWidth);
  if (selection) {
    const int left = std::max(0, columnX(selection->first));
    const int right = std::min(viewWidth, columnX(selection->last));
    if (right > left)
      painter.fillRect(QRect(left, top, right - left, m_font.lineHeight()), m_colors.highlight);
  }
  glyphs.clear();
  paintText(painter, glyphs, line, top, viewWidth, selection);
}

// In line mode the span reaches past the right border, and paintRow clips it: with leftChar 1, a
// view 800 wide and cells 8 wide, last is at least 102, which lies at 808. In the other modes a
// selected break adds a cell: for a line of width 0, last is at least 2, so column 1 is
// highlighted.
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

void EditorPainter::paintText(QPainter &painter, RowGlyphs &row, std::string_view line, int top, int viewWidth,
                              const std::optional<SelectionSpan> &selection) const {
  const int charWidth = m_font.charWidth();
  const int tabWidth = m_model.tabWidth();
  const int firstColumn = m_model.leftChar();
  // One column more than fit whole, so that a cell cut by the right border is drawn.
  const int lastColumn = firstColumn + viewWidth / charWidth + 1;
  const qreal baseline = top + m_font.ascent();

  int column = 1;
  // Each byte is one cell, except tabs. Bytes left of the view are walked too, as a tab among them
  // shifts what follows.
  for (const char ch : line) {
    if (column > lastColumn) break;
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\t') {
      // Goes on to the next tab stop: with a width of 4, a tab in column 3 leads to 5 and one in
      // column 5 to 9. Tabs draw nothing themselves; a selected one shows by the highlight already
      // filled in.
      column += tabWidth - (column - 1) % tabWidth;
      continue;
    }
    if (column >= firstColumn) {
      const bool selected = selection && column >= selection->first && column < selection->last;
      const QColor &ink = selected ? m_colors.highlightedText : m_colors.text;
      const int x = columnX(column);
      const CellFont::Cell &cell = m_font.cell(byte);
      switch (cell.look) {
      case CellFont::Look::ReverseControl:
        // The glyph drawn later takes the colour that lies behind the text, background or
        // highlight, and so stands out from this fill.
        painter.fillRect(QRect(x, top, charWidth, m_font.lineHeight()), ink);
        row.add(selected ? ReverseSelected : ReversePlain, cell, {qreal(x), baseline});
        break;
      case CellFont::Look::Box:
        painter.setPen(ink);
        painter.setBrush(Qt::NoBrush);
        // The outline is one pixel larger than the given size, which leaves one pixel free at each
        // side of the cell and two above and below.
        painter.drawRect(QRect(x + 1, top + 2, charWidth - 3, m_font.lineHeight() - 5));
        break;
      case CellFont::Look::Glyph:
        row.add(selected ? Selected : Plain, cell, QPointF(x, baseline) + cell.offset);
        break;
      }
    }
    ++column;
  }

  row.draw(painter, m_font, Plain, m_colors.text);
  row.draw(painter, m_font, Selected, m_colors.highlightedText);
  row.draw(painter, m_font, ReversePlain, m_colors.background);
  row.draw(painter, m_font, ReverseSelected, m_colors.highlight);
}

void EditorPainter::paintCaret(QPainter &painter, const CaretMark &caret) const {
  QRect rect = cellRect(caret.pos);
  if (rect.isEmpty()) return;
  if (caret.shape == CaretMark::Shape::Bar) rect.setWidth(kBarCaretWidth);
  // The caret inverts what lies under it, so the character under a block caret stays readable.
  painter.save();
  // Difference with white turns each colour value c into 255 - c, so black becomes white. The mode
  // is restored afterwards, or later drawing with this painter would be inverted as well.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.fillRect(rect, Qt::white);
  painter.restore();
}
