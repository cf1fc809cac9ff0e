#include "RQV_dragdrop.h"

#include "FileNames.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TRQV_dragdrop::TRQV_dragdrop(QWidget *owner) : QObject(owner), m_owner(owner) {
  if (!m_owner) return;
  m_owner->installEventFilter(this);
  setActive(m_active);
}

TRQV_dragdrop::~TRQV_dragdrop() {
  if (m_owner) m_owner->removeEventFilter(this);
}

void TRQV_dragdrop::setActive(bool value) {
  m_active = value;
  if (m_owner) m_owner->setAcceptDrops(value);
}

bool TRQV_dragdrop::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_owner) return false;
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // Accepting here is what lets the drop reach the window at all; the window may still
    // change the answer in its own handler, which runs after this one.
    auto *drag = static_cast<QDragMoveEvent *>(event);
    if (m_active && drag->mimeData() && drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    break;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(event);
    // A registered window takes every file drop, so the drag source sees it succeed.
    if (drop->mimeData() && drop->mimeData()->hasUrls()) drop->acceptProposedAction();
    handleDrop(*drop);
    break;
  }
  default:
    break;
  }
  return false;
}

void TRQV_dragdrop::handleDrop(const QDropEvent &drop) {
  m_names.clear();
  const QList<QUrl> urls = drop.mimeData() ? drop.mimeData()->urls() : QList<QUrl>();
  for (const QUrl &url : urls) {
    // The name keeps the bytes the URL carries, also when they are not UTF-8.
    const QString name = filenames::localFile(url);
    if (filenames::kindOf(name) == filenames::FileKind::Regular) m_names.append(name);
  }
  if (m_names.isEmpty() || !onfilesdropped) return;
  // The handler gets a shared copy: a drop that arrives while it runs (it may process waiting
  // events) refills our list without pulling the names from under the running handler.
  const QStringList list = m_names;
  onfilesdropped(static_cast<int>(urls.size()), list);
}
