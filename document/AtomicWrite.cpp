// Writing a table file: a new file beside the old one, flushed to the disk, renamed over it.
#include "FileCalls.h"
#include "TableFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void failCreate(const std::string &path, int error) {
  throw FileError(FileError::Action::Create, path, error);
}

// Every byte, however many calls it takes; 0, or the errno value of the call that failed.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = fileCalls().write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing without a reason would loop for ever: count it as a full disk.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

using Contents = std::function<void(const WritePart &write)>;

// Writes every part of `contents` to `fd`; throws FileError(Create) for `path` when one fails.
void writeParts(int fd, const std::string &path, const Contents &contents) {
  contents([fd, &path](std::string_view part) {
    if (const int error = writeAll(fd, part)) failCreate(path, error);
  });
}

// A device or a named pipe gets the bytes where it stands; it cannot be replaced by a rename.
void writeThrough(const std::string &path, const Contents &contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) failCreate(path, errno);
  try {
    writeParts(fd, path, contents);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) failCreate(path, errno);
}

// The file a save replaces: for a symbolic link the file it names, so that the link stays.
std::string resolvedTarget(const std::string &path) {
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string folderOf(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The new file beside the target. It is removed again unless it has been renamed over the target.
class NewFile {
public:
  NewFile(const std::string &target, const std::string &reportedPath, mode_t permissions) {
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937 random(seed());
    // A name taken by another file (another save at the same moment) is tried again with another.
    for (int attempt = 0; attempt < 100; ++attempt) {
      m_path = folder + "/." + base + ".new-" + std::to_string(random() % 1000000000u);
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, permissions);
      if (m_fd >= 0) return;
      if (errno != EEXIST) break;
    }
    const int error = errno;
    m_path.clear();
    failCreate(reportedPath, error);
  }
  ~NewFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  int fd() const { return m_fd; }
  const std::string &path() const { return m_path; }
  // Closes the file; 0 or the errno value of a failed close (a network file system reports a
  // failed write here).
  int close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
  }
  // The file now stands under the target's name: nothing to remove.
  void renamed() { m_path.clear(); }

private:
  std::string m_path;
  int m_fd = -1;
};

// Makes the rename itself durable. Some file systems cannot flush a folder; the new file is in
// place by now, so a failure here is not reported.
void flushFolder(const std::string &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fileCalls().fsync(fd);
  ::close(fd);
}

} // namespace

void writeFileAtomically(const std::string &path, std::string_view image, SpecialTarget special) {
  writeFileAtomically(path, [image](const WritePart &write) { write(image); }, special);
}

void writeFileAtomically(const std::string &path, const Contents &contents, SpecialTarget special,
                         NewFileAccess access) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) failCreate(path, errno);
  if (exists && S_ISDIR(existing.st_mode)) failCreate(path, EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    if (special == SpecialTarget::Refuse)
      throw FileError::notARegularFile(FileError::Action::Create, path);
    writeThrough(path, contents);
    return;
  }
  const std::string target = exists ? resolvedTarget(path) : path;
  // A file the user may not write is not replaced, even where the folder would allow it.
  if (exists && ::access(target.c_str(), W_OK) != 0) failCreate(path, errno);

  NewFile file(target, path, access == NewFileAccess::OwnerOnly ? 0600 : 0666);
  if (exists) ::fchmod(file.fd(), existing.st_mode & 07777);
  writeParts(file.fd(), path, contents);
  // The bytes must be on the disk before the name points at them: otherwise a crash soon after
  // the rename can leave an empty file where the old table was.
  while (fileCalls().fsync(file.fd()) != 0)
    if (errno != EINTR) failCreate(path, errno);
  if (const int error = file.close()) failCreate(path, error);
  if (::rename(file.path().c_str(), target.c_str()) != 0) failCreate(path, errno);
  file.renamed();
  flushFolder(folderOf(target));
}
