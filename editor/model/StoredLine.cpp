/*
 * Makes, shares and frees the texts that lines own; the header's inline members call shareText()
 * and releaseText() only after ownsText() has ruled out slices and the empty line.
 */
#include "StoredLine.h"

#include <cstring>
#include <new>

StoredLine StoredLine::own(std::string_view text) {
  StoredLine line;
  if (text.empty()) return line;
  void *memory = ::operator new(sizeof(OwnText) + text.size());
  auto *own = new (memory) OwnText{{1}, text.size()};
  std::memcpy(reinterpret_cast<char *>(own + 1), text.data(), text.size());
  line.m_bits = reinterpret_cast<std::uintptr_t>(own);
  return line;
}

void StoredLine::shareText() noexcept {
  // Relaxed is enough: the line being copied already holds a reference, so the text cannot be
  // freed meanwhile.
  reinterpret_cast<OwnText *>(static_cast<std::uintptr_t>(m_bits))->refs.fetch_add(1, std::memory_order_relaxed);
}

void StoredLine::releaseText() noexcept {
  auto *own = reinterpret_cast<OwnText *>(static_cast<std::uintptr_t>(m_bits));
  m_bits = 0;
  // The last holder frees the text; acquire-release so that it sees every use before.
  if (own->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  own->~OwnText();
  ::operator delete(own);
}
