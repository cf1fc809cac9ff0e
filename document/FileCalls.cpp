#include "FileCalls.h"

#include <unistd.h>

FileCalls systemFileCalls() { return {::read, ::pread, ::write, ::fsync}; }

FileCalls &fileCalls() {
  static FileCalls calls = systemFileCalls();
  return calls;
}
