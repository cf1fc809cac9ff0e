#pragma once
// A regular file's bytes mapped into memory, read-only. Dumping a large table from a mapping
// takes its bytes straight from the page cache: no copy and no fresh memory to clear.

#include <QFile>

#include <string>
#include <string_view>

class MappedFile {
public:
  // Throws CliFailure naming the file when it cannot be opened; bytes() is empty and
  // mapped() false when the file could be opened but not mapped (a pipe, a special file).
  explicit MappedFile(const std::string &file);

  bool mapped() const { return m_mapped; }
  std::string_view bytes() const { return m_bytes; }

private:
  QFile m_file;
  std::string_view m_bytes;
  bool m_mapped = false;
};

// A mapped file that shrinks while it is read makes the system raise SIGBUS on the lost
// pages; this turns that into the message "jmq: FILE: the file changed while it was read".
void reportFileChangesWhileMapped(const std::string &file);
