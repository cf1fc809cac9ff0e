/*
 * Creates an anonymous file in memory and names it by its descriptor's entry under /proc/self/fd,
 * so the path works in this process while the descriptor stays open.
 */
#include "MemoryFile.h"

#include "CliFailure.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what) {
  throw CliFailure(std::string("a file in memory: ") + what + ": " + std::strerror(errno));
}

} // namespace

MemoryFile::MemoryFile() : m_fd(memfd_create("jmq-catalogue", MFD_CLOEXEC)) {
  if (m_fd < 0) fail("cannot create it");
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

// Once the delegated constructor has finished, a throw from here still runs the destructor, which
// closes the descriptor.
MemoryFile::MemoryFile(std::string_view contents) : MemoryFile() {
  while (!contents.empty()) {
    const ssize_t written = ::write(m_fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("cannot write it");
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
}

MemoryFile::~MemoryFile() { ::close(m_fd); }
