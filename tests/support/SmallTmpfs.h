#pragma once
// A small file system of its own for a test, so that a full disk is a real full disk: a tmpfs
// mounted on a new folder for the test's lifetime. Mounting needs root (the tests run as root
// here and in CI); where the system refuses, skipReason() says why and the test skips.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallTmpfs {
public:
  explicit SmallTmpfs(std::size_t bytes) {
    char folder[] = "/tmp/jmq-tmpfs-XXXXXX";
    if (!::mkdtemp(folder)) {
      m_skipReason = std::string("cannot make a mount point: ") + std::strerror(errno);
      return;
    }
    m_root = folder;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder, "tmpfs", 0, options.c_str()) != 0) {
      m_skipReason = std::string("mounting a tmpfs was refused (needs root or CAP_SYS_ADMIN): ") + std::strerror(errno);
      return;
    }
    m_mounted = true;
  }
  ~SmallTmpfs() {
    if (m_mounted) ::umount2(m_root.c_str(), MNT_DETACH);
    if (!m_root.empty()) ::rmdir(m_root.c_str());
  }
  SmallTmpfs(const SmallTmpfs &) = delete;
  SmallTmpfs &operator=(const SmallTmpfs &) = delete;

  bool mounted() const { return m_mounted; }
  const std::string &skipReason() const { return m_skipReason; }
  std::string path(const std::string &name) const { return m_root + "/" + name; }

  std::size_t freeBytes() const {
    struct statvfs info {};
    if (::statvfs(m_root.c_str(), &info) != 0) return 0;
    return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
  }

  // Takes the free space down to `leave` bytes (a multiple of the page size) with a file of its
  // own; with 0, writes until the system says the disk is full. False when that fails.
  bool fillLeaving(std::size_t leave) {
    const int fd = ::open(path("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    bool ok = true;
    while (freeBytes() > leave) {
      const std::size_t size = leave == 0 ? block.size() : std::min(block.size(), freeBytes() - leave);
      if (::write(fd, block.data(), size) < 0) {
        ok = errno == ENOSPC && leave == 0;
        break;
      }
    }
    ::close(fd);
    return ok && freeBytes() == leave;
  }

private:
  std::string m_root;
  std::string m_skipReason;
  bool m_mounted = false;
};
