#pragma once
// A file that lives in memory only, with a name that file-based libraries can open: gettext's
// library reads and writes catalogues by file name alone, and jmq's catalogues go through its
// own input and atomic write like every other file.

#include <string>
#include <string_view>

class MemoryFile {
public:
  // Throws CliFailure when the system gives no such file.
  MemoryFile();
  explicit MemoryFile(std::string_view contents);
  ~MemoryFile();
  MemoryFile(const MemoryFile &) = delete;
  MemoryFile &operator=(const MemoryFile &) = delete;

  // A name that opens this file (for reading or writing from its start) while the object lives.
  const std::string &path() const { return m_path; }

private:
  int m_fd = -1;
  std::string m_path;
};
