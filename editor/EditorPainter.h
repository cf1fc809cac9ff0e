#pragma once
// Paints the lines of the editor that a paint event asks for: background, selection, text,
// visible control characters, the right edge after column 80 and the caret. It reads the model
// and draws only the rows of the dirty rectangle, so a screen costs the same however long the
// document is.

#include "CellFont.h"
#include "model/EditorTypes.h"

#include <QColor>
#include <QRect>

#include <optional>
#include <string_view>

class EditorModel;
class QPainter;

struct EditorColors {
  QColor text;
  QColor background;
  QColor highlight;
  QColor highlightedText;
  QColor rightEdge;
};

// Where and how to draw a caret. A bar shows insert mode (and where a drag would drop), a block
// shows overwrite mode.
struct CaretMark {
  enum class Shape { Bar, Block };
  BufferCoord pos;
  Shape shape = Shape::Bar;
};

class EditorPainter {
public:
  static constexpr int kRightEdgeColumn = 80;
  static constexpr int kBarCaretWidth = 2;

  // The colours matter only to paint(); the geometry needs none.
  EditorPainter(const EditorModel &model, const CellFont &font, EditorColors colors = {});

  // Paints the rows that meet `dirty` (viewport coordinates) into a view of `viewWidth` pixels.
  void paint(QPainter &painter, const QRect &dirty, int viewWidth,
             const std::optional<CaretMark> &caret) const;

  // The x of screen column `column` (from 1) with the view scrolled to the model's left char.
  int columnX(int column) const;
  // The viewport rectangle of the cell at a buffer position (a caret past the end of its line
  // included), or an empty rectangle when its line is not in view.
  QRect cellRect(BufferCoord pos) const;
  // The x of the right edge line.
  int rightEdgeX() const { return columnX(kRightEdgeColumn + 1); }

private:
  struct SelectionSpan; // screen columns [first, last) of the selected part of a row
  class RowGlyphs;      // the glyphs of a row, drawn together

  void paintRow(QPainter &painter, RowGlyphs &glyphs, int y, int top, int viewWidth) const;
  std::optional<SelectionSpan> selectionSpan(int y, std::string_view line, int viewWidth) const;
  void paintText(QPainter &painter, RowGlyphs &glyphs, std::string_view line, int top, int viewWidth,
                 const std::optional<SelectionSpan> &selection) const;
  void paintCaret(QPainter &painter, const CaretMark &caret) const;

  const EditorModel &m_model;
  const CellFont &m_font;
  EditorColors m_colors;
};
