#include "PackedLines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Lines of a run as it is filled; a run is cut in two at twice this.
constexpr std::size_t kRunLines = 4096;

} // namespace

PackedLines::PackedLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

PackedLines::PackedLines(PackedLines &&other) noexcept
    : m_runs(std::exchange(other.m_runs, {})), m_size(std::exchange(other.m_size, 0)),
      m_blocks(std::exchange(other.m_blocks, {})), m_nextBlock(std::exchange(other.m_nextBlock, 0)),
      m_free(std::exchange(other.m_free, nullptr)), m_left(std::exchange(other.m_left, 0)) {}

PackedLines &PackedLines::operator=(PackedLines &&other) noexcept {
  m_runs = std::exchange(other.m_runs, {});
  m_size = std::exchange(other.m_size, 0);
  m_blocks = std::exchange(other.m_blocks, {});
  m_nextBlock = std::exchange(other.m_nextBlock, 0);
  m_free = std::exchange(other.m_free, nullptr);
  m_left = std::exchange(other.m_left, 0);
  return *this;
}

void PackedLines::nextBlock(std::size_t atLeast) {
  // A block of an earlier use that is too small for this line is passed over until clear().
  while (m_nextBlock < m_blocks.size() && m_blocks[m_nextBlock].size < atLeast) ++m_nextBlock;
  if (m_nextBlock == m_blocks.size()) {
    // A line longer than a block gets a block of its own size.
    const std::size_t size = std::max(kBlockSize, atLeast);
    m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
  }
  Block &block = m_blocks[m_nextBlock++];
  m_free = block.bytes.get();
  m_left = block.size;
}

std::string_view PackedLines::store(std::string_view line) {
  if (line.empty()) return {};
  if (line.size() > m_left) nextBlock(line.size());
  std::memcpy(m_free, line.data(), line.size());
  const std::string_view stored(m_free, line.size());
  m_free += line.size();
  m_left -= line.size();
  return stored;
}

// Runs are few (a million lines make a few hundred), so a walk over their sizes is cheap.
std::pair<std::size_t, std::size_t> PackedLines::locate(std::size_t i) const {
  std::size_t run = 0;
  while (run < m_runs.size() && i >= m_runs[run].size()) i -= m_runs[run++].size();
  if (run == m_runs.size() && run > 0) return {run - 1, m_runs[run - 1].size()};
  return {run, i};
}

std::string_view PackedLines::operator[](std::size_t i) const {
  const auto [run, at] = locate(i);
  return m_runs[run][at];
}

void PackedLines::push_back(std::string_view line) {
  if (m_runs.empty() || m_runs.back().size() >= kRunLines) {
    m_runs.emplace_back();
    m_runs.back().reserve(kRunLines);
  }
  m_runs.back().push_back(store(line));
  ++m_size;
}

void PackedLines::replace(std::size_t i, std::string_view line) {
  const auto [run, at] = locate(i);
  m_runs[run][at] = store(line);
}

void PackedLines::erase(std::size_t first, std::size_t count) {
  auto [run, at] = locate(first);
  m_size -= count;
  while (count > 0) {
    auto &lines = m_runs[run];
    const std::size_t here = std::min(count, lines.size() - at);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                lines.begin() + static_cast<std::ptrdiff_t>(at + here));
    count -= here;
    if (lines.empty()) {
      m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(run));
    } else {
      ++run;
    }
    at = 0;
  }
}

void PackedLines::insert(std::size_t at, std::span<const std::string_view> lines) {
  if (lines.empty()) return;
  if (m_runs.empty()) m_runs.emplace_back();
  const auto [run, place] = locate(at);
  std::vector<std::string_view> stored;
  stored.reserve(lines.size());
  for (std::string_view line : lines) stored.push_back(store(line));
  auto &target = m_runs[run];
  target.insert(target.begin() + static_cast<std::ptrdiff_t>(place), stored.begin(), stored.end());
  m_size += lines.size();
  // A run grown to twice its size is cut in two, so that runs stay short.
  if (target.size() < 2 * kRunLines) return;
  std::vector<std::string_view> back(target.begin() + static_cast<std::ptrdiff_t>(target.size() / 2), target.end());
  target.resize(target.size() / 2);
  m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run + 1), std::move(back));
}

void PackedLines::clear() {
  m_runs.clear();
  m_size = 0;
  m_nextBlock = 0;
  m_free = nullptr;
  m_left = 0;
}

std::vector<std::string> PackedLines::toStrings() const {
  std::vector<std::string> lines;
  lines.reserve(m_size);
  forEach([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}
