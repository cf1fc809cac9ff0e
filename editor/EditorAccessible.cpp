#include "EditorAccessible.h"

#include "CodePageText.h"
#include "TSynEdit.h"
#include "model/CommandExecutor.h"
#include "model/EditorModel.h"

#include <QAccessible>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Qt counts characters in int: a text longer than that is cut off at its end.
int toInt(std::int64_t offset) { return static_cast<int>(std::clamp<std::int64_t>(offset, -1, INT_MAX)); }

QAccessibleInterface *editorFactory(const QString &className, QObject *object) {
  if (className != QLatin1String("TSynEdit")) return nullptr;
  auto *editor = qobject_cast<TSynEdit *>(object);
  return editor ? new EditorAccessible(editor) : nullptr;
}

// A piece of the text for the boundary search that QAccessibleTextInterface has built in
// (characters, words, sentences, lines), which reads the whole text it is given. A line break
// ends every word, sentence and line, so the lines around an offset are all it needs; the
// piece stands in for the whole text, and its other members are never asked.
class TextPiece : public QAccessibleTextInterface {
public:
  explicit TextPiece(QString text) : m_text(std::move(text)) {}
  QString text(int startOffset, int endOffset) const override {
    return m_text.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(m_text.size()); }
  void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint &) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int *startOffset, int *endOffset) const override {
    *startOffset = *endOffset = -1;
    return {};
  }

private:
  QString m_text;
};

} // namespace

void installEditorAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(editorFactory);
    return true;
  }();
  (void)installed;
}

// ---- EditorAccessibility ------------------------------------------------------------------------

namespace {
EditorAccessibility::Listener g_listener = nullptr;
} // namespace

void EditorAccessibility::setListener(Listener listener) { g_listener = listener; }

void EditorAccessibility::send(QAccessibleEvent &event) {
  if (g_listener) g_listener(&event);
  else QAccessible::updateAccessibility(&event);
}

bool EditorAccessibility::listening() {
  if (g_listener || QAccessible::isActive()) return true;
  // Nobody listens: keep nothing, so that edits cost nothing; a later question rebuilds.
  if (!m_offsets.stale()) m_offsets.clear();
  m_keptLine = 0;
  return false;
}

TextOffsets &EditorAccessibility::offsets() {
  if (m_offsets.stale()) {
    m_offsets.rebuild(m_editor.model());
    keepCaretLine();
    m_announcedCaret = offsetOf(m_editor.model().caretXY());
  }
  return m_offsets;
}

std::int64_t EditorAccessibility::offsetOf(BufferCoord pos) {
  TextOffsets &o = offsets();
  if (o.lineCount() == 0) return 0;
  const int index = std::clamp(pos.y - 1, 0, o.lineCount() - 1);
  // A caret past the end of its line stands at the line's end.
  return o.lineStart(index) + std::clamp(pos.x - 1, 0, o.lineLength(index));
}

BufferCoord EditorAccessibility::positionOf(std::int64_t offset) {
  TextOffsets &o = offsets();
  if (o.lineCount() == 0) return {};
  const int index = o.lineAt(offset);
  const std::int64_t column = std::clamp<std::int64_t>(offset - o.lineStart(index), 0, o.lineLength(index));
  return {static_cast<int>(column) + 1, index + 1};
}

QString EditorAccessibility::joinedLines(int first, int count) const {
  QString text;
  const EditorModel &model = m_editor.model();
  for (int i = first; i < first + count; ++i) {
    if (i > first) text += QLatin1Char('\n');
    text += codepagetext::toText(model.lineText(i + 1), model.codePage());
  }
  return text;
}

QString EditorAccessibility::text(std::int64_t start, std::int64_t end) {
  TextOffsets &o = offsets();
  start = std::clamp<std::int64_t>(start, 0, o.length());
  end = std::clamp<std::int64_t>(end, start, o.length());
  if (start == end) return {};
  const int first = o.lineAt(start);
  const int last = o.lineAt(end); // the line holding the end, so that its line break is there
  const QString lines = joinedLines(first, last - first + 1);
  return lines.mid(static_cast<qsizetype>(start - o.lineStart(first)), static_cast<qsizetype>(end - start));
}

bool EditorAccessibility::inStep() const {
  return !m_offsets.stale() && m_offsets.lineCount() == m_editor.model().buffer().count();
}

void EditorAccessibility::announcePending() {
  if (!inStep()) return;
  // A change before the caret moves its offset, also when its line and column stay.
  if (m_caretPending || offsetOf(m_editor.model().caretXY()) != m_announcedCaret) caretMoved();
  if (m_selectionPending) selectionChanged();
}

void EditorAccessibility::keepCaretLine() {
  m_keptLine = m_editor.model().caretY();
  m_keptText = std::string(m_editor.model().lineText(m_keptLine));
}

bool EditorAccessibility::follows(int index, int count) {
  if (!listening() || m_offsets.stale()) return false;
  if (index >= 0 && count >= 0 && index + count <= m_offsets.lineCount()) return true;
  // A notice that does not fit the lines kept: start afresh at the next question.
  m_offsets.clear();
  return false;
}

// Lines [index, index + removed) gave way to `inserted` lines: told as the characters that went
// and came. Where the removed lines' text is known (the caret's line, kept as it was), only the
// characters between the unchanged start and end are told; otherwise what went is told by its
// length, as Qt's own editors do.
void EditorAccessibility::linesSpliced(int index, int removed, int inserted) {
  if (!follows(index, removed)) return;
  const int linesBefore = m_offsets.lineCount();
  std::int64_t at = m_offsets.lineStart(index);
  const KnownText known = removed == 1 && m_keptLine == index + 1 ? KnownText::Whole : KnownText::LengthOnly;
  const std::int64_t removedChars = m_offsets.linesSpliced(m_editor.model(), index, removed, inserted);
  // The removed lines with the line breaks between them, and the inserted ones.
  QString gone = known == KnownText::Whole ? codepagetext::toText(m_keptText, m_editor.model().codePage())
                                           : QString(toInt(removedChars + std::max(0, removed - 1)), QLatin1Char(' '));
  QString came = joinedLines(index, inserted);
  // Whole lines that come or go alone take a line break with them: the one after them, or at
  // the end of the text the one before them (none when they are the whole text).
  if ((removed == 0) != (inserted == 0)) {
    QString &lines = removed == 0 ? came : gone;
    if (index + removed < linesBefore) {
      lines += QLatin1Char('\n');
    } else if (index > 0) {
      at = m_offsets.lineStart(index - 1) + m_offsets.lineLength(index - 1);
      lines.prepend(QLatin1Char('\n'));
    }
  }
  if (m_keptLine > index + removed) {
    m_keptLine += inserted - removed;
  } else if (m_keptLine > index) {
    // The caret's line was replaced: kept as it is now when it is still there.
    if (removed == inserted) m_keptText = std::string(m_editor.model().lineText(m_keptLine));
    else m_keptLine = 0;
  }
  tellChange(at, std::move(gone), std::move(came), known);
  announcePending();
}

void EditorAccessibility::tellChange(std::int64_t at, QString gone, QString came, KnownText known) {
  if (known == KnownText::Whole) {
    // Only what lies between the start and the end that stayed.
    qsizetype head = 0;
    while (head < gone.size() && head < came.size() && gone[head] == came[head]) ++head;
    qsizetype tail = 0;
    while (tail < gone.size() - head && tail < came.size() - head &&
           gone[gone.size() - 1 - tail] == came[came.size() - 1 - tail])
      ++tail;
    gone = gone.mid(head, gone.size() - head - tail);
    came = came.mid(head, came.size() - head - tail);
    at += head;
  }
  const int position = toInt(at);
  if (gone.isEmpty() && came.isEmpty()) return;
  if (gone.isEmpty()) {
    QAccessibleTextInsertEvent event(&m_editor, position, came);
    send(event);
  } else if (came.isEmpty()) {
    QAccessibleTextRemoveEvent event(&m_editor, position, gone);
    send(event);
  } else {
    QAccessibleTextUpdateEvent event(&m_editor, position, gone, came);
    send(event);
  }
}

void EditorAccessibility::caretMoved() {
  if (!listening()) return;
  // The model moves the caret off removed lines before it tells which lines went: the caret
  // is told once the offsets have caught up.
  m_caretPending = !inStep();
  if (m_caretPending) {
    m_keptLine = 0;
    return;
  }
  keepCaretLine();
  const std::int64_t offset = offsetOf(m_editor.model().caretXY());
  // Past the end of a line the caret moves without changing its offset: nothing to tell.
  if (offset == m_announcedCaret) return;
  m_announcedCaret = offset;
  QAccessibleTextCursorEvent event(&m_editor, toInt(offset));
  send(event);
}

std::optional<std::pair<std::int64_t, std::int64_t>> EditorAccessibility::selection() {
  const EditorModel &model = m_editor.model();
  if (!model.selAvail()) return std::nullopt;
  BufferCoord begin = model.blockBegin();
  BufferCoord end = model.blockEnd();
  // Whole lines, with the line break after the last one; a column block is told by its corners.
  if (model.selectionMode() == SelectionMode::Line) {
    begin.x = 1;
    end = BufferCoord{1, end.y + 1};
    if (end.y > model.buffer().count()) return std::pair(offsetOf(begin), offsets().length());
  }
  return std::pair(offsetOf(begin), offsetOf(end));
}

void EditorAccessibility::selectionChanged() {
  if (!listening()) return;
  m_selectionPending = !inStep();
  if (m_selectionPending) return;
  const auto range = selection();
  QAccessibleTextSelectionEvent event(&m_editor, range ? toInt(range->first) : -1, range ? toInt(range->second) : -1);
  send(event);
}

void EditorAccessibility::wholeTextChanged() {
  if (!listening() || m_offsets.stale()) return;
  const std::int64_t before = m_offsets.length();
  m_offsets.rebuild(m_editor.model());
  QAccessibleTextUpdateEvent event(&m_editor, 0, QString(toInt(before), QLatin1Char(' ')),
                                   joinedLines(0, m_offsets.lineCount()));
  send(event);
  m_announcedCaret = -1;
  m_caretPending = false;
  m_selectionPending = false;
  caretMoved();
}

void EditorAccessibility::readOnlyChanged() {
  if (!listening()) return;
  QAccessible::State changed;
  changed.readOnly = true;
  changed.editable = true;
  QAccessibleStateChangeEvent event(&m_editor, changed);
  send(event);
}

// ---- EditorAccessible -----------------------------------------------------------------------------

EditorAccessible::EditorAccessible(TSynEdit *editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

TSynEdit *EditorAccessible::editor() const { return static_cast<TSynEdit *>(widget()); }

EditorAccessibility &EditorAccessible::access() const { return editor()->accessibility(); }

void *EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface *>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  const bool readOnly = editor()->model().readOnly();
  s.readOnly = readOnly;
  s.editable = !readOnly;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

QString EditorAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return text(0, characterCount());
  return QAccessibleWidget::text(type);
}

void EditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
  *startOffset = *endOffset = 0;
  const auto range = access().selection();
  if (selectionIndex != 0 || !range) return;
  *startOffset = toInt(range->first);
  *endOffset = toInt(range->second);
}

int EditorAccessible::selectionCount() const { return editor()->model().selAvail() ? 1 : 0; }

void EditorAccessible::select(int startOffset, int endOffset) {
  EditorModel &model = editor()->model();
  model.setSelectionMode(SelectionMode::Normal);
  model.setCaretXY(access().positionOf(startOffset));
  model.extendSelectionTo(access().positionOf(endOffset));
}

void EditorAccessible::addSelection(int startOffset, int endOffset) { select(startOffset, endOffset); }

void EditorAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  EditorModel &model = editor()->model();
  model.setCaretXY(model.caretXY());
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) select(startOffset, endOffset);
}

int EditorAccessible::cursorPosition() const { return toInt(access().offsetOf(editor()->model().caretXY())); }

void EditorAccessible::setCursorPosition(int position) {
  editor()->model().setCaretXY(access().positionOf(position));
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
  // -1 as the end stands for the end of the text.
  const std::int64_t end = endOffset < 0 ? access().offsets().length() : endOffset;
  return access().text(startOffset, end);
}

QString EditorAccessible::boundaryText(Side side, int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const {
  *startOffset = *endOffset = -1;
  TextOffsets &o = access().offsets();
  if (boundaryType == QAccessible::NoBoundary) {
    if (side != Side::At) return {};
    *startOffset = 0;
    *endOffset = characterCount();
    return text(0, *endOffset);
  }
  if (offset == -2) offset = cursorPosition();
  if (offset == -1) offset = characterCount();
  if (offset < 0 || offset > characterCount() || o.lineCount() == 0) return {};
  // The line of the offset with the lines before and after it, as the whole text would be.
  const int line = o.lineAt(offset);
  const int first = std::max(0, line - 1);
  const int last = std::min(o.lineCount() - 1, line + 1);
  const std::int64_t pieceStart = o.lineStart(first);
  const std::int64_t pieceEnd = last + 1 < o.lineCount() ? o.lineStart(last + 1) : o.length();
  const TextPiece piece(access().text(pieceStart, pieceEnd));
  const int at = static_cast<int>(offset - pieceStart);
  int start = -1;
  int end = -1;
  QString found;
  switch (side) {
  case Side::Before: found = piece.textBeforeOffset(at, boundaryType, &start, &end); break;
  case Side::At: found = piece.textAtOffset(at, boundaryType, &start, &end); break;
  case Side::After: found = piece.textAfterOffset(at, boundaryType, &start, &end); break;
  }
  if (start < 0) return {};
  *startOffset = toInt(pieceStart + start);
  *endOffset = toInt(pieceStart + end);
  return found;
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const {
  return boundaryText(Side::Before, offset, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const {
  return boundaryText(Side::After, offset, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const {
  return boundaryText(Side::At, offset, boundaryType, startOffset, endOffset);
}

int EditorAccessible::characterCount() const { return toInt(access().offsets().length()); }

QRect EditorAccessible::characterRect(int offset) const {
  const QRect cell = editor()->cellRect(access().positionOf(offset));
  if (cell.isEmpty()) return {};
  return QRect(editor()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const {
  const QPoint inView = editor()->viewport()->mapFromGlobal(point);
  if (!editor()->viewport()->rect().contains(inView)) return -1;
  return toInt(access().offsetOf(editor()->positionAt(inView)));
}

void EditorAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
  EditorModel &model = editor()->model();
  const int line = access().positionOf(startIndex).y;
  if (line < model.topLine() || line >= model.topLine() + model.linesInWindow())
    model.setTopLine(std::max(1, line - model.linesInWindow() / 2));
}

QString EditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
  // One font and one colour for the whole text: no attributes, over its whole length.
  if (offset < 0 || offset > characterCount()) {
    *startOffset = *endOffset = -1;
    return {};
  }
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void EditorAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void EditorAccessible::insertText(int offset, const QString &text) { replaceText(offset, offset, text); }

void EditorAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
  if (editor()->model().readOnly()) return;
  select(startOffset, endOffset);
  CommandExecutor(editor()->model()).setSelText(codepagetext::toBytes(text, editor()->model().codePage()));
}
