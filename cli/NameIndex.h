#pragma once
// The entries (or messages) of each name in their order, found by name: the first of each name
// in one hash table, and each one's next of the same name in an array. A table of a million
// entries thus costs two allocations, not one list per name.

#include <cstddef>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

class NameIndex {
public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // `nameAt(i)` gives the name of item i as a view that outlives the index.
  template <class NameAt> NameIndex(std::size_t count, NameAt nameAt) : m_next(count, kNone) {
    m_ends.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto [at, added] = m_ends.try_emplace(nameAt(i), Ends{i, i});
      if (added) continue;
      m_next[at->second.last] = i;
      at->second.last = i;
    }
  }

  // The first item of the name, or kNone.
  std::size_t first(std::string_view name) const {
    const auto at = m_ends.find(name);
    return at == m_ends.end() ? kNone : at->second.first;
  }
  // The item after `i` of the same name, or kNone.
  std::size_t next(std::size_t i) const { return m_next[i]; }
  // The first item of the name, which is then taken away: the next call gives the one after it.
  std::size_t takeFirst(std::string_view name) {
    const auto at = m_ends.find(name);
    if (at == m_ends.end() || at->second.first == kNone) return kNone;
    const std::size_t taken = at->second.first;
    at->second.first = m_next[taken];
    return taken;
  }

private:
  struct Ends {
    std::size_t first, last;
  };
  std::unordered_map<std::string_view, Ends> m_ends;
  std::vector<std::size_t> m_next;
};
