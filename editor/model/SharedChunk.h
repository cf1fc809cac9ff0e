#pragma once
// A chunk of the line store's lines (LineStore.h), shared by the store and the snapshots taken
// of it, with a count of its holders of its own.
//
// Why a count of its own. The store changes a chunk in place when no snapshot holds it any
// more, and a snapshot may have been read and dropped on another thread just before (the
// recovery copy is written that way). That thread's reads of the chunk must happen before the
// store's writes, or it may read a line while it is being replaced or freed.
// std::shared_ptr::use_count() cannot tell: it is a relaxed load, which sees that the other
// holders are gone but orders nothing. So:
//  - Dropping a holder decrements the count with release semantics (acq_rel: the last holder
//    also frees the chunk and must see every use before it). Everything its thread did with
//    the chunk comes before that decrement.
//  - writableLines() reads the count with acquire semantics. When it reads 1, it has read the
//    value written by the decrement of the last other holder (the decrements of one count form
//    a release sequence), so that decrement synchronizes with the load: every read made
//    through a dropped snapshot happens before anything the store writes after the check.
//  - The count cannot rise from 1 behind the store's back: a holder is made only by copying a
//    holder, and the store's own is the only one left. Copying increments relaxed, because the
//    holder copied from keeps the chunk alive meanwhile.

#include "StoredLine.h"

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace linestore {

class SharedChunk {
public:
  explicit SharedChunk(std::vector<StoredLine> lines = {}) : m_node(new Node{{1}, std::move(lines)}) {}
  SharedChunk(const SharedChunk &other) noexcept : m_node(other.m_node) {
    m_node->holders.fetch_add(1, std::memory_order_relaxed);
  }
  SharedChunk(SharedChunk &&other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
  SharedChunk &operator=(SharedChunk other) noexcept {
    std::swap(m_node, other.m_node);
    return *this;
  }
  ~SharedChunk() { release(); }

  const std::vector<StoredLine> &lines() const { return m_node->lines; }
  std::size_t size() const { return m_node->lines.size(); }
  // The lines to change in place: the chunk's own when this is its only holder, else a copy
  // that this holder takes over first. Only the store calls it, on the store's thread.
  std::vector<StoredLine> &writableLines();

private:
  struct Node {
    std::atomic<std::size_t> holders;
    std::vector<StoredLine> lines;
  };
  void release() noexcept;

  Node *m_node; // null only once moved from
};

} // namespace linestore
