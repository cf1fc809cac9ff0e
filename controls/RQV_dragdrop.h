#pragma once
// TRQV_dragdrop: lets its owner window take files dropped on it from the desktop.
//
// The receiver sits in front of the owner as an event filter. It never eats an event: the window
// sees every drag and drop as it would without the receiver. While `active` is true the window is
// a drop target (acceptDrops) and the receiver accepts drags that carry URLs, so that drops arrive.
// On every drop it clears its name list, counts all dropped items, keeps the local names that are
// existing files (directories do not count) in the order the drop lists them, and calls
// `onfilesdropped` when at least one name qualified.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QDropEvent;
class QWidget;

class TRQV_dragdrop : public QObject {
  Q_OBJECT

public:
  // Hooks the owner at once; `active` starts false and the owner is told so.
  explicit TRQV_dragdrop(QWidget *owner);
  ~TRQV_dragdrop() override;

  bool active() const { return m_active; }
  // Registers or unregisters the owner as a drop target, on every assignment.
  void setActive(bool value);

  // The names of the last drop. The list lives until the next drop.
  const QStringList &names() const { return m_names; }

  // numitems counts every dropped item, also those left out of `list`.
  std::function<void(int numitems, const QStringList &list)> onfilesdropped;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void handleDrop(const QDropEvent &drop);

  QPointer<QWidget> m_owner;
  bool m_active = false;
  QStringList m_names;
};
