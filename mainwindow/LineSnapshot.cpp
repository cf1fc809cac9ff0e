#include "LineSnapshot.h"

#include "model/EditorModel.h"

#include <algorithm>
#include <utility>

namespace {

std::string_view lineOf(const EditorModel &model, std::size_t index) {
  return model.lineText(static_cast<int>(index) + 1);
}

} // namespace

void LineSnapshot::restart() {
  if (m_lines.empty()) std::swap(m_lines, m_spare); // memory that has been touched before
  m_lines.clear();
}

bool LineSnapshot::copyMore(const EditorModel &model, std::size_t maxLines) {
  const auto total = static_cast<std::size_t>(model.lineCount());
  const std::size_t end = std::min(total, m_lines.size() + std::min(maxLines, total));
  for (std::size_t i = m_lines.size(); i < end; ++i) m_lines.push_back(lineOf(model, i));
  return complete(model);
}

bool LineSnapshot::complete(const EditorModel &model) const {
  return m_lines.size() == static_cast<std::size_t>(model.lineCount());
}

// Before the edit the copy held the model's lines [0, k). An edit at or after k touches nothing
// copied. Otherwise the copied ones among the removed lines go, and the inserted lines are
// copied in their place: lines [0, index + inserted) of the copy are then the model's, and so
// are the copied lines after them, which moved with the edit. When the removal reached past k,
// nothing copied lay after it and the copy simply ends after the inserted lines.
void LineSnapshot::linesEdited(const EditorModel &model, int index, int removed, int inserted) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= m_lines.size()) return;
  const std::size_t gone = std::min(static_cast<std::size_t>(removed), m_lines.size() - at);
  const auto added = static_cast<std::size_t>(inserted);
  // Lines replaced one for one are assigned in place: typing in a line moves no other line.
  const std::size_t common = std::min(gone, added);
  for (std::size_t i = 0; i < common; ++i) m_lines.replace(at + i, lineOf(model, at + i));
  if (gone > common) {
    m_lines.erase(at + common, gone - common);
    return;
  }
  std::vector<std::string_view> fresh;
  fresh.reserve(added - common);
  for (std::size_t i = common; i < added; ++i) fresh.push_back(lineOf(model, at + i));
  m_lines.insert(at + common, fresh);
}

PackedLines LineSnapshot::take() { return std::exchange(m_lines, {}); }
