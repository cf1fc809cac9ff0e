#include "MappedFile.h"

#include "CliFailure.h"
#include "FileNames.h"

#include <csignal>
#include <sys/mman.h>
#include <cstring>
#include <unistd.h>

MappedFile::MappedFile(const std::string &file) {
  // The name's bytes as given, also when they are not UTF-8.
  const QString name = filenames::fromBytes(file);
  const filenames::FileKind kind = filenames::kindOf(name);
  if (kind == filenames::FileKind::Missing) throw CliFailure(file + ": no such file");
  if (kind == filenames::FileKind::Directory) throw CliFailure(file + ": is a directory");
  const QString reason = filenames::openForReading(m_file, name);
  if (!reason.isEmpty()) throw CliFailure(file + ": cannot open for reading: " + reason.toStdString());
  if (kind != filenames::FileKind::Regular || m_file.isSequential()) return;
  const qint64 size = m_file.size();
  if (size == 0) {
    m_mapped = true;
    return;
  }
  const uchar *data = m_file.map(0, size);
  if (!data) return;
  m_bytes = {reinterpret_cast<const char *>(data), static_cast<std::size_t>(size)};
  m_mapped = true;
#ifdef MADV_POPULATE_READ
  // Enter the whole mapping in one call rather than one page fault at a time; only advice.
  madvise(const_cast<uchar *>(data), static_cast<std::size_t>(size), MADV_POPULATE_READ);
#endif
}

namespace {

// Written before any mapping is read, and only read by the handler.
char g_changedMessage[512];
std::size_t g_changedLength = 0;

extern "C" void onBusError(int) {
  // Only async-signal-safe calls here.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, g_changedMessage, g_changedLength);
  _exit(static_cast<int>(ExitCode::Error));
}

} // namespace

void reportFileChangesWhileMapped(const std::string &file) {
  const std::string message = "jmq: " + file + ": the file changed while it was read\n";
  g_changedLength = std::min(message.size(), sizeof g_changedMessage);
  std::memcpy(g_changedMessage, message.data(), g_changedLength);
  struct sigaction action {};
  action.sa_handler = onBusError;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}
