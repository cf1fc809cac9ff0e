#pragma once
// Output gathered in large chunks and written straight to a file descriptor: dumping a large
// table is then a handful of system calls rather than one stream operation per line.

#include <string>

class OutputBuffer {
public:
  // The bytes gathered before a write.
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  OutputBuffer(int fd, std::string name);
  OutputBuffer(const OutputBuffer &) = delete;
  OutputBuffer &operator=(const OutputBuffer &) = delete;

  // The buffer to append to; call flushIfFull() after each piece.
  std::string &text() { return m_text; }
  void flushIfFull();
  // Writes what is left. Throws CliFailure when the descriptor does not take it.
  void flush();

private:
  int m_fd;
  std::string m_name;
  std::string m_text;
};
