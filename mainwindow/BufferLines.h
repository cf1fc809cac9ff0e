#pragma once
// The editor's lines as the document's check and writer read them: views into the editor's
// line store, without a string per line.

#include "LineSource.h"
#include "model/LineBuffer.h"

class BufferLines final : public LineSource {
public:
  explicit BufferLines(const LineBuffer &buffer) : m_buffer(buffer) {}
  std::size_t size() const override { return static_cast<std::size_t>(m_buffer.count()); }
  void read(std::size_t first, std::span<std::string_view> out) const override { m_buffer.read(first, out); }

private:
  const LineBuffer &m_buffer;
};
