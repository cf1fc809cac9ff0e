#pragma once
// The room of the editor's block, as the window gives it to the reader (mainwindow's
// BufferLines.h, which the document's benchmarks do not link).

#include "LineStore.h"
#include "TableReader.h"

#include <span>

class Room final : public LineRoom {
public:
  explicit Room(LoadedLines &lines) : m_lines(lines) {}
  char *room(std::size_t bytes) override { return m_lines.room(bytes); }
  void take(std::span<const std::size_t> lengths) override { m_lines.take(lengths); }

private:
  LoadedLines &m_lines;
};
