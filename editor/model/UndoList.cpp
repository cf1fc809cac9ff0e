/*
 * Keeps entries oldest first in a deque: recording and undoing work at the back, while the cap
 * drops whole changes from the front.
 */
#include "UndoList.h"

#include <utility>

void UndoList::setCapacity(int capacity) {
  m_capacity = capacity < 1 ? 1 : capacity;
  while (size() > m_capacity) dropOldestChange();
}

void UndoList::push(UndoEntry entry) {
  m_entries.push_back(std::move(entry));
  // Never drop the change the new entry belongs to: it is still being recorded.
  while (size() > m_capacity && m_entries.front().change != m_entries.back().change)
    dropOldestChange();
}

// The list must not be empty.
UndoEntry UndoList::pop() {
  UndoEntry entry = std::move(m_entries.back());
  m_entries.pop_back();
  return entry;
}

void UndoList::setAfterState(std::uint64_t change, const EditState &after) {
  // A change's entries lie together at the back, so the walk stops at the first one of another
  // change.
  for (auto it = m_entries.rbegin(); it != m_entries.rend() && it->change == change; ++it)
    it->after = after;
}

void UndoList::clear() {
  m_entries.clear();
  m_droppedSerial = 0;
}

std::uint64_t UndoList::stateId() const {
  return m_entries.empty() ? m_droppedSerial : m_entries.back().serial;
}

void UndoList::dropOldestChange() {
  const std::uint64_t change = m_entries.front().change;
  while (!m_entries.empty() && m_entries.front().change == change) {
    // Ends as the change's last serial: dropping entries 4 and 5 leaves 5, which stateId() returns
    // once the list is empty.
    m_droppedSerial = m_entries.front().serial;
    m_entries.pop_front();
  }
}
