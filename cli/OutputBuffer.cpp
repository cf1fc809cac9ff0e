/*
 * Collects output in one string and writes it out once it reaches kChunk. Destruction writes
 * nothing, so the caller must end with flush().
 */
#include "OutputBuffer.h"

#include "CliFailure.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

OutputBuffer::OutputBuffer(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {
  // The extra quarter lets a piece run past kChunk without a reallocation.
  m_text.reserve(kChunk + kChunk / 4);
}

void OutputBuffer::flushIfFull() {
  if (m_text.size() >= kChunk) flush();
}

void OutputBuffer::flush() {
  const char *data = m_text.data();
  std::size_t left = m_text.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw CliFailure(m_name + ": write error: " + std::strerror(errno));
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  m_text.clear();
}
