#pragma once
// The editor's lines as the document's reader, check and writer see them: lines written
// straight into the editor's block, and read back as views, without a string per line.

#include "LineSource.h"
#include "TableReader.h"
#include "model/LineBuffer.h"

class BufferLines final : public LineSource {
public:
  explicit BufferLines(const LineBuffer &buffer) : m_buffer(buffer) {}
  std::size_t size() const override { return static_cast<std::size_t>(m_buffer.count()); }
  void read(std::size_t first, std::span<std::string_view> out) const override { m_buffer.read(first, out); }

private:
  const LineBuffer &m_buffer;
};

// Room for a load's lines in the editor's block: the reader writes each line straight there.
class BlockRoom final : public LineRoom {
public:
  explicit BlockRoom(LoadedLines &lines) : m_lines(lines) {}
  char *room(std::size_t bytes) override { return m_lines.room(bytes); }
  void take(std::span<const std::size_t> lengths) override { m_lines.take(lengths); }

private:
  LoadedLines &m_lines;
};
