#pragma once
// The entry first seen with each text offset, for a reader whose entries share texts in any
// order: open addressing with linear probing in a table kept at most half full. Looking an
// offset up costs a few nanoseconds, so that a million entries sharing texts in any order are
// read about as fast as a million distinct ones.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class OffsetIndex {
public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  std::size_t find(std::uint32_t offset) const {
    if (m_slots.empty()) return kNone;
    for (std::size_t at = slotOf(offset);; at = (at + 1) & (m_slots.size() - 1)) {
      const std::uint64_t slot = m_slots[at];
      if (slot == 0) return kNone;
      if (static_cast<std::uint32_t>(slot) == offset) return static_cast<std::size_t>((slot >> 32) - 1);
    }
  }

  // Notes `entry` (below 2^32 - 1) for an offset not noted yet.
  void insert(std::uint32_t offset, std::size_t entry) {
    if (2 * (m_used + 1) > m_slots.size()) grow();
    place(offset, entry);
  }

private:
  // A slot holds the entry plus one in its high half and the offset in its low half; 0 is free.
  void place(std::uint32_t offset, std::size_t entry) {
    std::size_t at = slotOf(offset);
    while (m_slots[at] != 0) at = (at + 1) & (m_slots.size() - 1);
    m_slots[at] = (std::uint64_t{entry} + 1) << 32 | offset;
    ++m_used;
  }
  void grow() {
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
    old.swap(m_slots);
    m_bits = static_cast<unsigned>(std::countr_zero(m_slots.size()));
    m_used = 0;
    for (const std::uint64_t slot : old)
      if (slot != 0) place(static_cast<std::uint32_t>(slot), static_cast<std::size_t>((slot >> 32) - 1));
  }
  // Fibonacci hashing: the offsets of texts are spread over the table whatever their stride.
  std::size_t slotOf(std::uint32_t offset) const {
    return static_cast<std::size_t>((std::uint64_t{offset} * 0x9E3779B97F4A7C15u) >> (64 - m_bits));
  }

  std::vector<std::uint64_t> m_slots;
  std::size_t m_used = 0;
  unsigned m_bits = 0;
};
