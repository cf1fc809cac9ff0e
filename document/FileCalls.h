#pragma once
// The system calls through which table files are read and written, gathered in one place so
// that a test can put its own in place: a disk that fills up in the middle of a write, a flush
// to disk that fails, memory that runs out while a file is read, another program or another save
// that acts while a save is held at one of its steps. Everything else always uses the system's
// own calls.

#include <cstddef>
#include <sys/types.h>

struct FileCalls {
  ssize_t (*read)(int fd, void *buffer, std::size_t count);
  ssize_t (*pread)(int fd, void *buffer, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void *buffer, std::size_t count);
  int (*fsync)(int fd);
  // The rename that puts a save's temporary in the place of its file.
  int (*rename)(const char *from, const char *to);
};

// The system's own calls.
FileCalls systemFileCalls();

// The calls in use. A test that replaces one puts the system's back before it ends.
FileCalls &fileCalls();
