#pragma once
// What assistive technology (a screen reader) learns of the editor control. Qt asks for an
// accessible interface for each widget; for TSynEdit the factory installed here answers with
// EditorAccessible: an editable, multi-line text whose content is the lines joined by "\n"
// (also its value), with the caret offset, the selection and read-only state during a load or
// a check. EditorAccessibility, owned by the editor, turns the model's notices into Qt's
// accessibility events, each carrying what changed, and only while assistive technology
// listens: then an edit costs what its lines cost, never the whole document. Only a load, New
// and Replace All, which change lines without saying which, and a change of code page, which
// changes the characters of every byte, tell the whole text once.

#include "TextOffsets.h"
#include "model/EditorTypes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class TSynEdit;

// Installs the factory for TSynEdit's interface; once per process, later calls do nothing.
void installEditorAccessibleFactory();

class EditorAccessibility {
public:
  explicit EditorAccessibility(TSynEdit &editor) : m_editor(editor) {}

  // Where the events go: nullptr (the default) sends them to Qt's accessibility while
  // assistive technology listens. A listener set here hears every event instead, for tests on
  // platforms without assistive technology (the offscreen one).
  using Listener = void (*)(QAccessibleEvent *event);
  static void setListener(Listener listener);

  // The offsets of the text, brought up to date with the model when they are not.
  TextOffsets &offsets();
  std::int64_t offsetOf(BufferCoord pos);
  BufferCoord positionOf(std::int64_t offset);
  // The text from one offset to another, built from the lines between them alone.
  QString text(std::int64_t start, std::int64_t end);
  // The selected range, when something is selected.
  std::optional<std::pair<std::int64_t, std::int64_t>> selection();

  // The model's notices, forwarded by the editor.
  void linesSpliced(int index, int removed, int inserted);
  void caretMoved();
  void selectionChanged();
  // Lines changed without saying which (a load, Replace All), or every byte stands for another
  // character (another code page): the whole text is told anew.
  void wholeTextChanged();
  void readOnlyChanged();

private:
  // Whether the text that went is known character by character, or only by its length.
  enum class KnownText { Whole, LengthOnly };

  bool listening();
  // Whether a notice about the lines [index, index + count) is to be followed.
  bool follows(int index, int count);
  static void send(QAccessibleEvent &event);
  // Tells that `gone` at offset `at` became `came`, as an insertion, a removal or an update.
  void tellChange(std::int64_t at, QString gone, QString came, KnownText known);
  // Whether the offsets have caught up with the model's lines (no line notice pending).
  bool inStep() const;
  void announcePending();
  void keepCaretLine();
  // The text of the lines [first, first + count) joined by "\n".
  QString joinedLines(int first, int count) const;

  TSynEdit &m_editor;
  TextOffsets m_offsets;
  // The caret's line as it was last seen (1-based; 0 for none): a change of that line alone
  // is told as exactly the characters that went and came.
  int m_keptLine = 0;
  std::string m_keptText;
  bool m_caretPending = false;
  std::int64_t m_announcedCaret = -1;
  bool m_selectionPending = false;
};

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
  explicit EditorAccessible(TSynEdit *editor);

  void *interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;

  // QAccessibleTextInterface.
  void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                           int *endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                          int *endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                       int *endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint &point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int *startOffset, int *endOffset) const override;

  // QAccessibleEditableTextInterface: each edit is one undoable change, as if typed.
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString &text) override;
  void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
  enum class Side { Before, At, After };
  QString boundaryText(Side side, int offset, QAccessible::TextBoundaryType boundaryType,
                       int *startOffset, int *endOffset) const;
  void select(int startOffset, int endOffset);
  TSynEdit *editor() const;
  EditorAccessibility &access() const;
};
