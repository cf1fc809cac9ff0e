#pragma once
// The editor control: a scroll area that shows an EditorModel and turns the user's keys, typing,
// input-method commits, mouse, drag-and-drop and clipboard into the model's operations. It holds
// no document state of its own: the model is the truth, and the view repaints what the model
// says has changed.
//
// Looks: "Courier New" with 12-pixel characters (set another font with setFont), text in the
// window-text colour on the window colour, no gutter, a silver right edge after column 80, tabs
// every 8 columns, control characters visible, a bar caret when inserting and a block caret when
// overwriting, the selection shown also while the control has no focus, both scroll bars always
// present. Tab and Shift+Tab are not taken (they move the focus), and a key that a window's menu
// holds reaches the menu first: the editor never claims a shortcut.

#include "CellFont.h"
#include "CodePageText.h"
#include "EditorMouse.h"
#include "EditorPainter.h"
#include "model/EditorHost.h"
#include "model/EditorModel.h"

#include <QAbstractScrollArea>

#include <memory>
#include <utility>

class EditorAccessibility;
class ScrollHint;

class TSynEdit : public QAbstractScrollArea, public EditorHost {
  Q_OBJECT
public:

  explicit TSynEdit(QWidget *parent = nullptr);
  ~TSynEdit() override;

  EditorModel &model() { return m_model; }
  const EditorModel &model() const { return m_model; }

  // ---- Geometry of the text, in viewport coordinates (viewport()) ----
  int charWidth() const { return m_font.charWidth(); }
  int lineHeight() const { return m_font.lineHeight(); }
  // The cell of a buffer position (also past the end of its line); empty when not in view.
  QRect cellRect(BufferCoord pos) const;
  // The buffer position a point of the viewport stands for: the nearest boundary between two
  // characters on the line under the point, clamped like the caret.
  BufferCoord positionAt(QPoint viewportPos) const;

  // Shows the same bytes as characters of another code page: the text is drawn, typed, copied,
  // searched and told to assistive technology in it. No byte of the document changes, and the
  // undo history and the modified state stay as they are.
  void setCodePage(codepage::Id id);

  // What assistive technology is told about the text (EditorAccessible.h).
  EditorAccessibility &accessibility() { return *m_accessibility; }

  // Replaces the platform's drag (QDrag::exec) for drags of the selection: the runner plays the
  // drag and returns the action the target took. Only for platforms that cannot drag (the
  // offscreen platform of the tests); an empty runner restores the platform's drag.
  void setDragRunner(EditorMouse::DragRunner runner) { m_mouse.setDragRunner(std::move(runner)); }

signals:
  // The line list changed: `removed` lines at 0-based `index` gave way to `inserted` lines.
  void linesEdited(int index, int removed, int inserted);
  // Any number of lines may have changed at once (a load, Replace All).
  void linesReplaced();
  // Text came in with characters that the code page cannot hold as they are: written as their
  // look-alikes (LookAlikes.h), or else left out when typed (keys and input-method commits) or
  // written as "?" when inserted (paste, drop). Sent once per operation, after it ended, when a
  // character was left out or became "?", or an inserted one became its look-alike.
  void charactersSubstituted(TextEntry entry, const codepage::Substitutions &said);

protected:
  bool event(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  friend class EditorMouse;

  // ---- EditorHost: called by the model only ----
  void linesSpliced(int index, int removed, int inserted) override;
  void caretMoved() override;
  void selectionChanged() override;
  void viewScrolled() override;
  void updateEnded() override;
  void readOnlyChanged() override;
  void setClipboard(const std::string &bytes, SelectionMode mode) override;
  std::optional<ClipboardText> clipboardText() override;

  EditorPainter textPainter() const;
  EditorColors colors() const;
  void fontChanged();
  void updateViewSize();
  void syncScrollBars();
  void updateLines(int firstY, int lastY);
  void updateCaretArea();
  void showScrollHint(int sliderValue);
  void handleKey(QKeyEvent *event);
  // Where a drag over the view would drop (drawn as a bar caret), or nothing.
  void setDropMark(std::optional<BufferCoord> pos);
  // Sends charactersSubstituted once the running operation has ended, when there is anything to say.
  void reportSubstitutions(TextEntry entry, const codepage::Substitutions &said);

  EditorModel m_model;
  std::unique_ptr<EditorAccessibility> m_accessibility;
  CellFont m_font;
  EditorMouse m_mouse;
  ScrollHint *m_scrollHint = nullptr;
  BufferCoord m_paintedCaret;
  std::optional<BufferCoord> m_dropMark;
  bool m_syncingScrollBars = false;
};
