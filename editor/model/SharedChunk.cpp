#include "SharedChunk.h"

namespace linestore {

std::vector<StoredLine> &SharedChunk::writableLines() {
  // Acquire: pairs with the release of the last other holder (see the header), so that its
  // thread's reads of these lines happen before the writes that follow.
  if (m_node->holders.load(std::memory_order_acquire) != 1) *this = SharedChunk(m_node->lines);
  return m_node->lines;
}

void SharedChunk::release() noexcept {
  if (!m_node) return;
  if (m_node->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_node;
  m_node = nullptr;
}

} // namespace linestore
