#include "TextOffsets.h"

#include "model/EditorModel.h"

#include <algorithm>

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

void TextOffsets::startsMovedAfter(int index) { m_summed = std::min(m_summed, index + 1); }

void TextOffsets::sumStartsThrough(int index) {
  if (index < m_summed) return;
  m_starts.resize(m_lengths.size());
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
    sumStartsThrough(std::min(lineCount() - 1, std::max(m_summed, 1) * 2));
  }
  const auto begin = m_starts.begin();
  const auto found = std::upper_bound(begin, begin + m_summed, offset);
  return static_cast<int>(found - begin) - 1;
}

std::int64_t TextOffsets::linesChanged(const EditorModel &model, int index, int count) {
  std::int64_t before = 0;
  for (int i = index; i < index + count; ++i) {
    int &length = m_lengths[static_cast<std::size_t>(i)];
    before += length;
    m_characters -= length;
    length = static_cast<int>(model.lineText(i + 1).size());
    m_characters += length;
  }
  startsMovedAfter(index);
  return before;
}

std::int64_t TextOffsets::linesDeleted(int index, int count) {
  const auto first = m_lengths.begin() + index;
  std::int64_t before = 0;
  for (auto it = first; it != first + count; ++it) before += *it;
  m_characters -= before;
  m_lengths.erase(first, first + count);
  startsMovedAfter(index - 1);
  return before;
}

void TextOffsets::linesInserted(const EditorModel &model, int index, int count) {
  std::vector<int> added;
  added.reserve(static_cast<std::size_t>(count));
  for (int i = index; i < index + count; ++i) {
    added.push_back(static_cast<int>(model.lineText(i + 1).size()));
    m_characters += added.back();
  }
  m_lengths.insert(m_lengths.begin() + index, added.begin(), added.end());
  startsMovedAfter(index - 1);
}
