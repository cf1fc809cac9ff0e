/*
 * Converts between line indexes and character offsets with two parallel arrays: line lengths,
 * corrected on each splice, and start offsets, of which only the first m_summed are valid. Splices
 * lower that mark; lineStart() and lineAt() raise it by summing on from there. rebuild() must fill
 * the lengths before linesSpliced() can adjust them.
 */
#include "TextOffsets.h"

#include "model/EditorModel.h"

#include <algorithm>
#include <numeric>

void TextOffsets::rebuild(const EditorModel &model) {
  m_lengths.clear();
  m_lengths.reserve(static_cast<std::size_t>(model.buffer().count()));
  m_characters = 0;
  for (int y = 1; y <= model.buffer().count(); ++y) {
    m_lengths.push_back(static_cast<int>(model.lineText(y).size()));
    m_characters += m_lengths.back();
  }
  m_starts.clear();
  m_summed = 0;
  m_stale = false;
}

void TextOffsets::clear() {
  m_lengths = {};
  m_starts = {};
  m_summed = 0;
  m_characters = 0;
  m_stale = true;
}

std::int64_t TextOffsets::length() const {
  const std::int64_t breaks = m_lengths.empty() ? 0 : static_cast<std::int64_t>(m_lengths.size()) - 1;
  return m_characters + breaks;
}

// Line `index` keeps its own start, so index + 1 entries stay valid; min() never raises the mark
// over unsummed ones.
void TextOffsets::startsMovedAfter(int index) { m_summed = std::min(m_summed, index + 1); }

void TextOffsets::sumStartsThrough(int index) {
  if (index < m_summed) return;
  m_starts.resize(m_lengths.size());
  // A start is the previous start plus that line's length and one for its break: lengths 3, 0, 5
  // give starts 0, 4, 5.
  for (int i = m_summed; i <= index; ++i)
    m_starts[static_cast<std::size_t>(i)] =
        i == 0 ? 0 : m_starts[static_cast<std::size_t>(i - 1)] + m_lengths[static_cast<std::size_t>(i - 1)] + 1;
  m_summed = index + 1;
}

std::int64_t TextOffsets::lineStart(int index) {
  if (m_lengths.empty() || index <= 0) return 0;
  index = std::min(index, lineCount() - 1);
  sumStartsThrough(index);
  return m_starts[static_cast<std::size_t>(index)];
}

int TextOffsets::lineAt(std::int64_t offset) {
  if (m_lengths.empty() || offset <= 0) return 0;
  // Sum on until a line reaches past the offset, then search the summed part.
  while (m_summed < lineCount()) {
    const int last = m_summed - 1;
    if (last >= 0 && m_starts[static_cast<std::size_t>(last)] + m_lengths[static_cast<std::size_t>(last)] >= offset)
      break;
    // Doubling keeps the rounds few: with nothing summed it asks for index 2, then 6, then 14.
    sumStartsThrough(std::min(lineCount() - 1, std::max(m_summed, 1) * 2));
  }
  const auto begin = m_starts.begin();
  const auto found = std::upper_bound(begin, begin + m_summed, offset);
  return static_cast<int>(found - begin) - 1;
}

std::int64_t TextOffsets::linesSpliced(const EditorModel &model, int index, int removed, int inserted) {
  const auto first = m_lengths.begin() + index;
  const std::int64_t before = std::accumulate(first, first + removed, std::int64_t{0});
  m_characters -= before;
  // Lines changed in place keep their entries; only a splice that grew or shrank moves the rest.
  const int common = std::min(removed, inserted);
  m_lengths.erase(first + common, first + removed);
  // erase() invalidates iterators from the erased position on, so begin() is taken again; the
  // zeros are placeholders for the loop below.
  m_lengths.insert(m_lengths.begin() + index + common, static_cast<std::size_t>(inserted - common), 0);
  for (int i = index; i < index + inserted; ++i) {
    int &length = m_lengths[static_cast<std::size_t>(i)];
    length = static_cast<int>(model.lineText(i + 1).size());
    m_characters += length;
  }
  // Line `index` starts where it did, but the lines from there on may be others now.
  startsMovedAfter(index - 1);
  return before;
}
