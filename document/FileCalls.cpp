/*
 * Keeps one process-wide table of calls, which callers can change through the reference.
 */
#include "FileCalls.h"

#include <stdio.h>
#include <unistd.h>

FileCalls systemFileCalls() { return {::read, ::pread, ::write, ::fsync, ::rename}; }

FileCalls &fileCalls() {
  static FileCalls calls = systemFileCalls();
  return calls;
}
