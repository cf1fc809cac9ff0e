#pragma once
// Lets a test replace some of the system calls that table files are read and written through,
// and puts the system's own back when the test ends.

#include "FileCalls.h"

class InjectedFileCalls {
public:
  InjectedFileCalls() : m_saved(fileCalls()) {}
  ~InjectedFileCalls() { fileCalls() = m_saved; }
  InjectedFileCalls(const InjectedFileCalls &) = delete;
  InjectedFileCalls &operator=(const InjectedFileCalls &) = delete;

  FileCalls &calls() { return fileCalls(); }

private:
  FileCalls m_saved;
};
