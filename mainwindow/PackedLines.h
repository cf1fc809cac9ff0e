#pragma once
// Lines kept in a few large blocks of bytes rather than in one allocation each. Copying a line
// in costs a copy of its bytes; a million lines are let go by freeing a few dozen blocks, and
// clear() keeps the blocks for the lines that come next. The recovery copy holds its lines so:
// one allocation per line, made on the window's thread and freed on the writer's, would keep
// the allocator busy on the window's thread, and fresh memory for every copy would be touched
// for the first time (a page fault per page) while the user types.
//
// The list of lines itself is cut into runs of a few thousand, so that a line inserted or
// removed near the top of a large list moves the lines of its run only.
//
// A line that is replaced or removed leaves its bytes in their block until clear().

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PackedLines {
public:
  PackedLines() = default;
  PackedLines(std::initializer_list<std::string_view> lines);
  PackedLines(PackedLines &&other) noexcept;
  PackedLines &operator=(PackedLines &&other) noexcept;
  PackedLines(const PackedLines &) = delete;
  PackedLines &operator=(const PackedLines &) = delete;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::string_view operator[](std::size_t i) const;
  // Calls `f` with each line in order.
  template <class F> void forEach(F &&f) const {
    for (const auto &run : m_runs)
      for (std::string_view line : run) f(line);
  }

  void push_back(std::string_view line);
  void replace(std::size_t i, std::string_view line);
  void erase(std::size_t first, std::size_t count);
  // Puts copies of `lines` before line `at`.
  void insert(std::size_t at, std::span<const std::string_view> lines);
  // No lines any more; the memory stays for the next ones.
  void clear();

  std::vector<std::string> toStrings() const;

private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  // A copy of the line's bytes in the block in use (the next one when it is full).
  std::string_view store(std::string_view line);
  void nextBlock(std::size_t atLeast);
  // The run that holds line `i` and the line's place in it; i == size() is the end of the last.
  std::pair<std::size_t, std::size_t> locate(std::size_t i) const;

  std::vector<std::vector<std::string_view>> m_runs; // none of them empty
  std::size_t m_size = 0;
  std::vector<Block> m_blocks;
  std::size_t m_nextBlock = 0; // blocks before it are in use
  char *m_free = nullptr;      // the free end of the block in use
  std::size_t m_left = 0;
};
