/*
 * Turns mouse and drag-and-drop events into caret, selection and text changes on the editor's
 * model. One state links them: a left press sets it, later moves read it to extend the selection
 * or start a drag, and the release returns it to idle. A drag begun here runs inside startDrag,
 * and the drag events that reach this editor meanwhile see the dragging state and take the path
 * for its own selection. Any other drag is judged by the data it carries.
 */
#include "EditorMouse.h"

#include "ClipboardMime.h"
#include "CodePageText.h"
#include "TSynEdit.h"
#include "model/CommandExecutor.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

using namespace ctl;

namespace {

QPoint pointOf(const QDropEvent &event) { return event.position().toPoint(); }

} // namespace

void EditorMouse::press(QMouseEvent &event) {
  if (event.button() != Qt::LeftButton) return;
  EditorModel &model = m_view.model();
  const BufferCoord pos = m_view.positionAt(event.position().toPoint());
  m_pressPos = event.position().toPoint();
  if (event.modifiers() & Qt::ShiftModifier) {
    model.extendSelectionTo(pos);
    m_state = State::Selecting;
    return;
  }
  // A press inside the selection may start dragging it; the caret moves only on release.
  if (model.hasOption(eoDragDropEditing) && model.selAvail() && model.isInSelection(pos)) {
    m_state = State::MayDrag;
    return;
  }
  model.setCaretXY(pos);
  m_state = State::Selecting;
}

void EditorMouse::move(QMouseEvent &event) {
  // Without the left button no gesture is under way, even if its release was not seen here; a
  // state left at Selecting would let a later move extend the old selection.
  if (!(event.buttons() & Qt::LeftButton)) {
    m_state = State::Idle;
    return;
  }
  const QPoint point = event.position().toPoint();
  if (m_state == State::Selecting) {
    m_view.model().extendSelectionTo(m_view.positionAt(point));
    return;
  }
  // The distance is the horizontal plus the vertical way from the press: with a start distance of
  // 10, going 6 right and 4 down is just enough. Shorter moves leave the state as it is, so the
  // release still counts as a click.
  if (m_state == State::MayDrag &&
      (point - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
    startDrag();
}

void EditorMouse::release(QMouseEvent &event) {
  if (event.button() != Qt::LeftButton) return;
  // A click inside the selection that never became a drag places the caret there.
  if (m_state == State::MayDrag) m_view.model().setCaretXY(m_view.positionAt(event.position().toPoint()));
  m_state = State::Idle;
}

void EditorMouse::doubleClick(QMouseEvent &event) {
  if (event.button() != Qt::LeftButton) return;
  m_view.model().selectWordAt(m_view.positionAt(event.position().toPoint()));
  // Idle rather than Selecting, so that moving with the button still down leaves the selected word
  // as it is.
  m_state = State::Idle;
}

void EditorMouse::startDrag() {
  EditorModel &model = m_view.model();
  auto *drag = new QDrag(&m_view);
  drag->setMimeData(clipboardmime::toMimeData(model.selText(), model.selectionMode(), model.codePage()).release());
  // State and flag must be set before the drag runs, because drop is called from within it: it
  // reads the state and sets the flag.
  m_state = State::Dragging;
  m_droppedHere = false;
  const Qt::DropAction result = m_dragRunner ? m_dragRunner(*drag)
                                             : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  m_state = State::Idle;
  m_view.setDropMark(std::nullopt);
  // Moved into another control or program: the text now lives there, so it leaves this one.
  if (result == Qt::MoveAction && !m_droppedHere && !model.readOnly()) CommandExecutor(model).setSelText({});
}

bool EditorMouse::acceptsDrag(const QDropEvent &event) const {
  const EditorModel &model = m_view.model();
  if (model.readOnly()) return false;
  // The editor's own drag is settled by the option alone, without a look at its data.
  if (m_state == State::Dragging) return model.hasOption(eoDragDropEditing);
  const QMimeData *data = event.mimeData();
  // Dropped files are the window's business (it opens them), never text for the editor.
  if (!data || data->hasUrls()) return false;
  return data->hasText();
}

void EditorMouse::dragEnter(QDragEnterEvent &event) {
  if (!acceptsDrag(event)) {
    event.ignore();
    return;
  }
  event.acceptProposedAction();
  m_view.setDropMark(m_view.positionAt(pointOf(event)));
}

void EditorMouse::dragMove(QDragMoveEvent &event) {
  if (!acceptsDrag(event)) {
    event.ignore();
    m_view.setDropMark(std::nullopt);
    return;
  }
  if (m_state == State::Dragging)
    event.setDropAction((event.modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
  else
    event.setDropAction(Qt::CopyAction);
  event.accept();
  m_view.setDropMark(m_view.positionAt(pointOf(event)));
}

void EditorMouse::dragLeave() { m_view.setDropMark(std::nullopt); }

void EditorMouse::drop(QDropEvent &event) {
  m_view.setDropMark(std::nullopt);
  if (!acceptsDrag(event)) {
    event.ignore();
    return;
  }
  const BufferCoord pos = m_view.positionAt(pointOf(event));
  if (m_state == State::Dragging) {
    // Tells startDrag that the move is already done here; the drag also ends as a move, and
    // without the flag the selection would be deleted afterwards.
    m_droppedHere = true;
    const bool copy = (event.modifiers() & Qt::ControlModifier) != 0;
    CommandExecutor(m_view.model()).dropSelectionAt(pos, copy ? DropAction::Copy : DropAction::Move);
    event.setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event.accept();
    m_view.setFocus();
    return;
  }
  dropForeignText(event, pos);
  event.setDropAction(Qt::CopyAction);
  event.accept();
  m_view.setFocus();
}

void EditorMouse::dropForeignText(const QDropEvent &event, BufferCoord pos) {
  EditorModel &model = m_view.model();
  codepage::Substitutions said;
  const std::string bytes = codepagetext::toBytes(event.mimeData()->text(), model.codePage(),
                                                  codepage::CodePage::Unheld::BecomesQuestionMark, &said);
  // Nothing to insert leaves the caret and the selection untouched. Otherwise the caret goes
  // first, since setSelText takes no position.
  if (bytes.empty()) return;
  model.setCaretXY(pos);
  CommandExecutor(model).setSelText(bytes);
  m_view.reportSubstitutions(TextEntry::Inserted, said);
}
