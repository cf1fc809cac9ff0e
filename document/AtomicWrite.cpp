// Writing a table file: a new file beside the old one, flushed to the disk, renamed over it.
#include "FileCalls.h"
#include "SaveTemporary.h"
#include "TableFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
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

  SaveTemporary file(target, path, access == NewFileAccess::OwnerOnly ? 0600 : 0666);
  if (exists) ::fchmod(file.fd(), existing.st_mode & 07777);
  writeParts(file.fd(), path, contents);
  // The bytes must be on the disk before the name points at them: otherwise a crash soon after
  // the rename can leave an empty file where the old table was.
  while (fileCalls().fsync(file.fd()) != 0)
    if (errno != EINTR) failCreate(path, errno);
  if (const int error = file.close()) failCreate(path, error);
  if (::rename(file.path().c_str(), target.c_str()) != 0) failCreate(path, errno);
  file.renamed();
  flushFolder(file.folder());
  // Only now that the new text is whole in its place are the temporaries of earlier saves
  // that were killed of no more use.
  removeLeftTemporaries(file.folder(), file.targetName());
}
