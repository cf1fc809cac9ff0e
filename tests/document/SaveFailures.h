#pragma once
// Saves that fail: the reason a save gives, and a disk that fills up or fails to flush where a
// test says, through the injected file calls.

#include "InjectedFileCalls.h"
#include "AtomicWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <unistd.h>

namespace savefailures {

// The reason of the write's failure, or "" when it succeeded.
inline std::string failureOf(const std::string &path, const std::string &image,
                             SpecialTarget special = SpecialTarget::Refuse) {
  try {
    writeFileAtomically(path, image, special);
    return "";
  } catch (const FileError &e) {
    EXPECT_EQ(e.action(), FileError::Action::Create);
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + "\n" + e.reason());
    return e.reason();
  }
}

// A disk as the injected calls show it: each write takes at most `perCall` bytes; once `room`
// bytes are written in all, a write fails with `writeError` (or takes nothing when it is 0);
// after `goodFsyncs` flushes to the disk, a flush fails with `fsyncError` unless it is 0.
struct Disk {
  static inline std::size_t perCall, room;
  static inline int writeError, fsyncError, goodFsyncs;

  static ssize_t write(int fd, const void *bytes, std::size_t count) {
    if (room == 0) {
      if (writeError == 0) return 0;
      errno = writeError;
      return -1;
    }
    const ssize_t written = ::write(fd, bytes, std::min({count, perCall, room}));
    if (written > 0) room -= static_cast<std::size_t>(written);
    return written;
  }
  static int fsync(int fd) {
    if (fsyncError == 0 || goodFsyncs-- > 0) return ::fsync(fd);
    errno = fsyncError;
    return -1;
  }
  // Puts these calls in place of the system's for as long as `injected` lives.
  static void inject(InjectedFileCalls &injected, std::size_t perCall, std::size_t room, int writeError,
                     int goodFsyncs, int fsyncError) {
    Disk::perCall = perCall;
    Disk::room = room;
    Disk::writeError = writeError;
    Disk::goodFsyncs = goodFsyncs;
    Disk::fsyncError = fsyncError;
    injected.calls().write = Disk::write;
    injected.calls().fsync = Disk::fsync;
  }
};

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

} // namespace savefailures
