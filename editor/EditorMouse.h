#pragma once
// The editor's mouse: a click places the caret (also past the end of a line), a drag selects,
// Shift+click extends the selection, a double-click selects a word; and drag-and-drop: pressing
// inside the selection and dragging moves it (Ctrl copies) as one undoable change, and text
// dropped from elsewhere is inserted where it is dropped.

#include "model/EditorTypes.h"

#include <QPoint>
#include <Qt>

#include <functional>

class TSynEdit;
class QDrag;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

class EditorMouse {
public:
  explicit EditorMouse(TSynEdit &view) : m_view(view) {}

  void press(QMouseEvent &event);
  void move(QMouseEvent &event);
  void release(QMouseEvent &event);
  void doubleClick(QMouseEvent &event);

  void dragEnter(QDragEnterEvent &event);
  void dragMove(QDragMoveEvent &event);
  void dragLeave();
  void drop(QDropEvent &event);

  // Carries out a drag and returns what the target did with it; by default the platform's own
  // drag (QDrag::exec). See TSynEdit::setDragRunner.
  using DragRunner = std::function<Qt::DropAction(QDrag &drag)>;
  void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

private:
  enum class State {
    Idle,
    Selecting, // the left button is down after a click: moving extends the selection
    MayDrag,   // the left button went down inside the selection: moving far enough drags it
    Dragging,  // the selection is being dragged (the drag's own event loop runs)
  };

  void startDrag();
  bool acceptsDrag(const QDropEvent &event) const;
  void dropForeignText(const QDropEvent &event, BufferCoord pos);

  TSynEdit &m_view;
  State m_state = State::Idle;
  QPoint m_pressPos;
  bool m_droppedHere = false;
  DragRunner m_dragRunner;
};
