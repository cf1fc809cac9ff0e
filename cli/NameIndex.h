#pragma once
// The entries (or messages) of each name in their order, found by name: the first and last of
// each name in a table of slots probed one after another (a name's slot is found by its hash,
// else in the slots after it), and each one's next of the same name in an array. A table of a
// million entries thus costs three allocations, and a look-up mostly a single cache line.

#include "MemoryAdvice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

class NameIndex {
public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // `nameAt(i)` gives the name of item i as a view that outlives the index.
  template <class NameAt> NameIndex(std::size_t count, NameAt nameAt) : m_next(count, kNone) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    // A table of a million names takes tens of megabytes of slots, each look-up in another
    // page: huge pages spare most of the page walks.
    m_slots.reserve(size);
    adviseHugePages(reinterpret_cast<char *>(m_slots.data()), size * sizeof(Slot));
    m_slots.resize(size);
    m_mask = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view name = nameAt(i);
      Slot &slot = slotOf(name);
      if (slot.last == kNone) {
        slot = {name, i, i};
        continue;
      }
      m_next[slot.last] = i;
      slot.last = i;
    }
  }

  // The first item of the name, or kNone.
  std::size_t first(std::string_view name) const { return slotOf(name).first; }
  // For each item, whether an earlier item has its name: known from the index as it stands,
  // without a look-up of each name.
  std::vector<bool> repeated() const {
    std::vector<bool> later(m_next.size());
    for (const std::size_t next : m_next)
      if (next != kNone) later[next] = true;
    return later;
  }
  // The item after `i` of the same name, or kNone.
  std::size_t next(std::size_t i) const { return m_next[i]; }
  // The first item of the name, which is then taken away: the next call gives the one after it.
  std::size_t takeFirst(std::string_view name) {
    Slot &slot = slotOf(name);
    const std::size_t taken = slot.first;
    if (taken != kNone) slot.first = m_next[taken];
    return taken;
  }

private:
  // A name's first and last item; first is kNone in a slot that no name has (or whose items
  // were all taken, which keeps its name so that the names after it are still found).
  struct Slot {
    std::string_view name;
    std::size_t first = kNone, last = kNone;
  };

  // The name's slot, or the free slot where it would go: there is always one, as at most half
  // the slots are used.
  template <class Self> static auto &slotOf(Self &self, std::string_view name) {
    std::size_t at = std::hash<std::string_view>{}(name) & self.m_mask;
    while (self.m_slots[at].last != kNone && self.m_slots[at].name != name) at = (at + 1) & self.m_mask;
    return self.m_slots[at];
  }
  Slot &slotOf(std::string_view name) { return slotOf(*this, name); }
  const Slot &slotOf(std::string_view name) const { return slotOf(*this, name); }

  std::vector<Slot> m_slots;
  std::size_t m_mask = 0;
  std::vector<std::size_t> m_next;
};
