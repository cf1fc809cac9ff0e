#include "TSynEdit.h"

#include "ClipboardMime.h"
#include "CodePageText.h"
#include "EditorAccessible.h"
#include "ErrorReport.h"
#include "KeyTranslator.h"
#include "ScrollHint.h"
#include "TColor.h"
#include "model/CommandExecutor.h"
#include "model/LineText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace ctl;

TSynEdit::TSynEdit(QWidget *parent)
    : QAbstractScrollArea(parent), m_accessibility(std::make_unique<EditorAccessibility>(*this)),
      m_font(CellFont::editorFont(), m_model.codePage()), m_mouse(*this) {
  installEditorAccessibleFactory();
  m_model.setHost(this);
  setFont(m_font.font());
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Drops land on the viewport, whose coordinates are the text's; a drag the editor refuses
  // (files) goes on to the window.
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Every pixel of the viewport is painted by the editor itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  m_scrollHint = new ScrollHint(this);
  QScrollBar *bar = verticalScrollBar();
  connect(bar, &QScrollBar::sliderMoved, this, &TSynEdit::showScrollHint);
  connect(bar, &QScrollBar::sliderPressed, this, [this] { showScrollHint(verticalScrollBar()->value()); });
  connect(bar, &QScrollBar::sliderReleased, m_scrollHint, &QWidget::hide);
  syncScrollBars();
}

TSynEdit::~TSynEdit() { m_model.setHost(nullptr); }

// ---- Geometry ---------------------------------------------------------------------------------

EditorColors TSynEdit::colors() const {
  // The active colour group also while the editor has no focus: the selection stays as visible
  // as it was (HideSelection off).
  const QPalette pal = palette();
  return EditorColors{toQColor(clWindowText), toQColor(clWindow),
                      pal.color(QPalette::Active, QPalette::Highlight),
                      pal.color(QPalette::Active, QPalette::HighlightedText), toQColor(clSilver)};
}

EditorPainter TSynEdit::textPainter() const { return EditorPainter(m_model, m_font, colors()); }

QRect TSynEdit::cellRect(BufferCoord pos) const { return textPainter().cellRect(pos); }

BufferCoord TSynEdit::positionAt(QPoint viewportPos) const {
  const int row = static_cast<int>(std::floor(double(viewportPos.y()) / lineHeight()));
  // The caret goes to the nearer boundary between two characters.
  const int cell = static_cast<int>(std::floor((viewportPos.x() + charWidth() / 2.0) / charWidth()));
  const int y = std::clamp(m_model.topLine() + row, 1, std::max(1, m_model.buffer().count()));
  // Left of the view (a drag going left) stands for the columns scrolled out of it.
  return m_model.positionAt(std::max(1, m_model.leftChar() + cell), y);
}

void TSynEdit::updateViewSize() {
  const QSize size = viewport()->size();
  m_model.setLinesInWindow(std::max(1, size.height() / lineHeight()));
  m_model.setCharsInWindow(std::max(1, size.width() / charWidth()));
  syncScrollBars();
}

void TSynEdit::syncScrollBars() {
  m_syncingScrollBars = true;
  QScrollBar *vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, m_model.buffer().count() - m_model.linesInWindow()));
  vertical->setPageStep(m_model.linesInWindow());
  vertical->setSingleStep(1);
  vertical->setValue(m_model.topLine() - 1);
  QScrollBar *horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, m_model.maxScrollWidth() - m_model.charsInWindow()));
  horizontal->setPageStep(m_model.charsInWindow());
  horizontal->setSingleStep(1);
  horizontal->setValue(m_model.leftChar() - 1);
  m_syncingScrollBars = false;
}

void TSynEdit::fontChanged() {
  m_font = CellFont(font(), m_model.codePage());
  updateViewSize();
  viewport()->update();
}

// ---- What the model announces -----------------------------------------------------------------

void TSynEdit::updateLines(int firstY, int lastY) {
  const int firstRow = std::max(0, firstY - m_model.topLine());
  const int lastRow = std::min(m_model.linesInWindow(), lastY - m_model.topLine());
  if (lastRow < firstRow) return;
  viewport()->update(QRect(0, firstRow * lineHeight(), viewport()->width(), (lastRow - firstRow + 1) * lineHeight()));
}

void TSynEdit::updateCaretArea() {
  updateLines(m_paintedCaret.y, m_paintedCaret.y);
  updateLines(m_model.caretY(), m_model.caretY());
  m_paintedCaret = m_model.caretXY();
}

void TSynEdit::linesSpliced(int index, int removed, int inserted) {
  if (removed == inserted) {
    updateLines(index + 1, index + inserted);
  } else {
    // Everything from the first line of the splice down moved.
    updateLines(index + 1, m_model.topLine() + m_model.linesInWindow());
    syncScrollBars();
  }
  m_accessibility->linesSpliced(index, removed, inserted);
  emit linesEdited(index, removed, inserted);
}

void TSynEdit::caretMoved() {
  updateCaretArea();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  m_accessibility->caretMoved();
}

void TSynEdit::selectionChanged() {
  viewport()->update();
  m_accessibility->selectionChanged();
}

void TSynEdit::viewScrolled() {
  syncScrollBars();
  viewport()->update();
}

void TSynEdit::updateEnded() {
  syncScrollBars();
  m_paintedCaret = m_model.caretXY();
  viewport()->update();
  m_accessibility->wholeTextChanged();
  emit linesReplaced();
}

void TSynEdit::readOnlyChanged() { m_accessibility->readOnlyChanged(); }

void TSynEdit::setClipboard(const std::string &bytes, SelectionMode mode) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw std::runtime_error("Clipboard copy operation failed");
  clipboard->setMimeData(clipboardmime::toMimeData(bytes, mode, m_model.codePage()).release());
}

std::optional<ClipboardText> TSynEdit::clipboardText() {
  const QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard) return std::nullopt;
  codepage::Substitutions said;
  auto text = clipboardmime::fromMimeData(clipboard->mimeData(), m_model.codePage(), &said);
  // The model asks for the clipboard only to paste it, and pastes what it gets.
  if (text) reportSubstitutions(TextEntry::Inserted, said);
  return text;
}

void TSynEdit::reportSubstitutions(TextEntry entry, const codepage::Substitutions &said) {
  // What a person types as their language's letter is written as its look-alike unremarked.
  const bool worthSaying = said.unheld > 0 || (entry == TextEntry::Inserted && said.folded > 0);
  if (!worthSaying) return;
  // Queued: whoever listens may show a message box, which must not open in the middle of the
  // model's paste or of a drop that the other program is still waiting for.
  QMetaObject::invokeMethod(this, [this, entry, said] { emit charactersSubstituted(entry, said); }, Qt::QueuedConnection);
}

// ---- Events -------------------------------------------------------------------------------------

bool TSynEdit::event(QEvent *event) {
  // The window's menu keys come first: a shortcut held by an action of the window must run that
  // action, so the editor never claims a key before the shortcut map has seen it.
  if (event->type() == QEvent::ShortcutOverride) {
    event->ignore();
    return false;
  }
  return QAbstractScrollArea::event(event);
}

void TSynEdit::changeEvent(QEvent *event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) fontChanged();
  if (event->type() == QEvent::PaletteChange) viewport()->update();
}

void TSynEdit::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  std::optional<CaretMark> caret;
  if (m_dropMark) {
    caret = CaretMark{*m_dropMark, CaretMark::Shape::Bar};
  } else if (hasFocus()) {
    caret = CaretMark{m_model.caretXY(), m_model.insertMode() ? CaretMark::Shape::Bar : CaretMark::Shape::Block};
  }
  textPainter().paint(painter, event->rect(), viewport()->width(), caret);
  m_paintedCaret = m_model.caretXY();
}

void TSynEdit::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  updateViewSize();
}

void TSynEdit::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (m_syncingScrollBars) return;
  m_model.setTopLine(verticalScrollBar()->value() + 1);
  m_model.setLeftChar(horizontalScrollBar()->value() + 1);
}

void TSynEdit::focusInEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusInEvent(event);
  updateCaretArea();
}

void TSynEdit::focusOutEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusOutEvent(event);
  updateCaretArea();
}

void TSynEdit::keyPressEvent(QKeyEvent *event) {
  guarded(this, [&] { handleKey(event); });
}

void TSynEdit::handleKey(QKeyEvent *event) {
  if (const auto code = keytranslate::keyCodeOf(*event)) {
    if (const auto command = findKeystroke(code->key, code->shift)) {
      // WantTabs is off: Tab belongs to the focus chain, not to the text.
      if (*command == ecTab || *command == ecShiftTab) {
        event->ignore();
        return;
      }
      CommandExecutor(m_model).execute(*command);
      event->accept();
      return;
    }
  }
  if (keytranslate::mayType(*event)) {
    codepage::Substitutions said;
    const std::string bytes = keytranslate::typedBytes(event->text(), m_model.codePage(), &said);
    if (!bytes.empty() && !m_model.readOnly()) CommandExecutor(m_model).typeText(bytes);
    if (!bytes.empty() || said.unheld > 0) {
      if (!m_model.readOnly()) reportSubstitutions(TextEntry::Typed, said);
      event->accept();
      return;
    }
  }
  event->ignore();
}

void TSynEdit::inputMethodEvent(QInputMethodEvent *event) {
  guarded(this, [&] {
    codepage::Substitutions said;
    const std::string bytes = keytranslate::typedBytes(event->commitString(), m_model.codePage(), &said);
    if (m_model.readOnly()) return;
    if (!bytes.empty()) CommandExecutor(m_model).typeText(bytes);
    reportSubstitutions(TextEntry::Typed, said);
  });
  event->accept();
}

QVariant TSynEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
  case Qt::ImEnabled: return true;
  case Qt::ImFont: return font();
  case Qt::ImCursorRectangle:
    return QRectF(cellRect(m_model.caretXY()).translated(viewport()->geometry().topLeft()));
  case Qt::ImCursorPosition:
  case Qt::ImAnchorPosition: return m_model.caretX() - 1;
  case Qt::ImSurroundingText: {
    const std::string_view line = m_model.lineText(m_model.caretY());
    return codepagetext::toText(line, m_model.codePage());
  }
  default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TSynEdit::mousePressEvent(QMouseEvent *event) { m_mouse.press(*event); }
void TSynEdit::mouseMoveEvent(QMouseEvent *event) { m_mouse.move(*event); }
void TSynEdit::mouseReleaseEvent(QMouseEvent *event) { m_mouse.release(*event); }
void TSynEdit::mouseDoubleClickEvent(QMouseEvent *event) { m_mouse.doubleClick(*event); }
void TSynEdit::dragEnterEvent(QDragEnterEvent *event) { m_mouse.dragEnter(*event); }
void TSynEdit::dragMoveEvent(QDragMoveEvent *event) { m_mouse.dragMove(*event); }
void TSynEdit::dragLeaveEvent(QDragLeaveEvent * /*event*/) { m_mouse.dragLeave(); }
void TSynEdit::dropEvent(QDropEvent *event) {
  guarded(this, [&] { m_mouse.drop(*event); });
}

void TSynEdit::setDropMark(std::optional<BufferCoord> pos) {
  if (pos == m_dropMark) return;
  if (m_dropMark) updateLines(m_dropMark->y, m_dropMark->y);
  m_dropMark = pos;
  if (m_dropMark) updateLines(m_dropMark->y, m_dropMark->y);
}

// ---- Scroll hint --------------------------------------------------------------------------------

void TSynEdit::showScrollHint(int sliderValue) {
  if (!m_model.hasOption(eoShowScrollHint)) return;
  const QScrollBar *bar = verticalScrollBar();
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  // The hint stands just left of the scroll bar, level with the scroll box.
  m_scrollHint->showTopLine(sliderValue + 1, bar->mapToGlobal(QPoint(-2, slider.center().y())));
}

void TSynEdit::setCodePage(codepage::Id id) {
  if (id == m_model.codePage().id()) return;
  m_model.setCodePage(id);
  // Every byte may stand for another character now: its glyph and font, the text around the
  // caret that the input method reads, and all that assistive technology was told.
  m_font = CellFont(font(), m_model.codePage());
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
  m_accessibility->wholeTextChanged();
}
