#pragma once
// Entry lines lent by whoever holds them, read in batches: what the check and the writer
// take, so that a line store of its own (the editor's) can hand its lines over as views,
// without a string per line.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class LineSource {
public:
  virtual std::size_t size() const = 0;
  // Lines [first, first + out.size()) into `out`; the views stay valid while the source is
  // unchanged.
  virtual void read(std::size_t first, std::span<std::string_view> out) const = 0;

protected:
  ~LineSource() = default;
};

// Lines held as strings, one after another.
class StringLines final : public LineSource {
public:
  explicit StringLines(std::span<const std::string> lines) : m_lines(lines) {}
  std::size_t size() const override { return m_lines.size(); }
  void read(std::size_t first, std::span<std::string_view> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = m_lines[first + i];
  }

private:
  std::span<const std::string> m_lines;
};

// Calls `visit(index, line)` for every line in order, fetching them a batch at a time.
template <class Visit>
void forEachLine(const LineSource &lines, Visit &&visit) {
  std::array<std::string_view, 256> batch;
  const std::size_t total = lines.size();
  for (std::size_t first = 0; first < total; first += batch.size()) {
    const std::span<std::string_view> part(batch.data(), std::min(batch.size(), total - first));
    lines.read(first, part);
    for (std::size_t i = 0; i < part.size(); ++i) visit(first + i, part[i]);
  }
}
