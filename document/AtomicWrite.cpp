// Writing a table file so that it is whole at every moment, old or new, and stays the file it
// was: its owner, group, mode and every name that leads to it.
//
// The new text always goes first to a temporary beside the target, which is flushed to the
// disk. Then, on the usual road, the temporary is given the old file's owner, group and mode and
// renamed over it. A rename would lose what the file was when another name leads to the same
// file (a hard link keeps the old text), or when the temporary cannot be given the old owner or
// group (a user saving another user's file that they may write). Then the new text is copied
// into the file itself, while the flushed temporary holds all of it; the temporary goes once the
// file is flushed.
#include "FileCalls.h"
#include "SaveTemporary.h"
#include "TableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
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

// The bytes on the disk, not only in the system's cache; 0, or the errno value of the failure.
int flushToDisk(int fd) {
  while (fileCalls().fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

using Contents = std::function<void(const WritePart &write)>;

// Writes every part of `contents` to `fd`; throws FileError(Create) for `path` when one fails.
// A large file is written a slice at a time, and the disk is asked to start on each slice at
// once: it writes while the next slices are copied, and the flush at the end has little left to
// wait for. (Only a request: a pipe or a file system without it writes as before.)
void writeParts(int fd, const std::string &path, const Contents &contents) {
  constexpr std::size_t kSlice = std::size_t{8} << 20;
  off_t offset = 0;
  contents([fd, &path, &offset](std::string_view part) {
    while (!part.empty()) {
      const std::string_view slice = part.substr(0, kSlice);
      if (const int error = writeAll(fd, slice)) failCreate(path, error);
      ::sync_file_range(fd, offset, static_cast<off_t>(slice.size()), SYNC_FILE_RANGE_WRITE);
      offset += static_cast<off_t>(slice.size());
      part.remove_prefix(slice.size());
    }
  });
}

// A descriptor that is closed when it goes, or before by close(), which says whether that failed.
class Descriptor {
public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

  int get() const { return m_fd; }
  // 0, or the errno value of a failed close (a network file system reports a failed write here).
  int close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
  }

private:
  int m_fd;
};

// A device or a named pipe gets the bytes where it stands; it cannot be replaced by a rename.
void writeThrough(const std::string &path, const Contents &contents) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) failCreate(path, errno);
  writeParts(file.get(), path, contents);
  if (const int error = file.close()) failCreate(path, error);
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

// How the new text takes the old one's place.
enum class Road {
  Rename,  // the temporary, given the old file's owner, group and mode, is renamed over it
  InPlace, // the new text is copied into the old file itself
};

// Gives the temporary the old file's owner, group and mode; false when the system refuses one
// of them (only root may give a file away; a user may choose among their own groups).
bool takeOwnerAndMode(int fd, const struct stat &old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  const bool owned = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  if (!owned && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  const mode_t mode = old.st_mode & 07777;
  return (owned && (now.st_mode & 07777) == mode) || ::fchmod(fd, mode) == 0;
}

Road chooseRoad(int temporary, const struct stat &old) {
  if (old.st_nlink > 1) return Road::InPlace;
  return takeOwnerAndMode(temporary, old) ? Road::Rename : Road::InPlace;
}

void renameOver(SaveTemporary &temporary, const std::string &target, const std::string &path) {
  if (const int error = temporary.close()) failCreate(path, error);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) failCreate(path, errno);
  temporary.renamed();
  flushFolder(temporary.folder());
}

// A failure of the copy into the file itself: the file holds part of the new text, and the
// temporary, which stays, all of it.
[[noreturn]] void failInPart(const std::string &path, int error, const SaveTemporary &temporary) {
  throw FileError(FileError::Action::Create, path, error,
                  "Only part of the new text is in the file; all of it is in " + temporary.path());
}

// Copies `size` bytes from the start of one file to the start of another; 0 or the errno value
// of the call that failed.
int copyBytes(int from, int to, off_t size) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const auto buffer = std::make_unique<char[]>(kChunk);
  for (off_t at = 0; at < size;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, kChunk));
    const ssize_t got = fileCalls().pread(from, buffer.get(), want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO; // the temporary is shorter than it was a moment ago
    if (const int error = writeAll(to, {buffer.get(), static_cast<std::size_t>(got)})) return error;
    at += got;
  }
  return 0;
}

// Copies the flushed temporary into the old file itself, which so keeps its inode, owner,
// group, mode and every name. Until the first byte changes, a failure leaves the old file whole
// and removes the temporary; after that it leaves the temporary, which holds the whole new text.
void writeInPlace(SaveTemporary &temporary, const std::string &target, const struct stat &old,
                  const std::string &path) {
  struct stat copy {}, now {};
  if (::fstat(temporary.fd(), &copy) != 0) failCreate(path, errno);
  // Without waiting or following a link, in case something else took the file's name.
  Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  const int fd = file.get();
  if (fd < 0 || ::fstat(fd, &now) != 0) failCreate(path, errno);
  if (now.st_dev != old.st_dev || now.st_ino != old.st_ino)
    throw FileError(FileError::Action::Create, path, std::string("Another file took its place during the save"));
  // The room a longer text needs is taken before the first byte changes, without changing the
  // file's size: on a full disk the save then fails with the old text whole. A file system that
  // cannot do this finds out while the text is copied.
  if (copy.st_size > now.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, copy.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    failCreate(path, errno);
  temporary.keep();
  if (const int error = copyBytes(temporary.fd(), fd, copy.st_size)) failInPart(path, error, temporary);
  if (::ftruncate(fd, copy.st_size) != 0) failInPart(path, errno, temporary);
  if (const int error = flushToDisk(fd)) failInPart(path, error, temporary);
  if (const int error = file.close()) failInPart(path, error, temporary);
  temporary.remove();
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

  // Readable by its owner alone until it has the old file's mode.
  const mode_t permissions = exists || access == NewFileAccess::OwnerOnly ? 0600 : 0666;
  SaveTemporary temporary(target, path, permissions);
  const Road road = exists ? chooseRoad(temporary.fd(), existing) : Road::Rename;
  writeParts(temporary.fd(), path, contents);
  // The bytes must be on the disk before the name points at them: otherwise a crash soon after
  // the rename can leave an empty file where the old table was.
  if (const int error = flushToDisk(temporary.fd())) failCreate(path, error);
  if (road == Road::Rename)
    renameOver(temporary, target, path);
  else
    writeInPlace(temporary, target, existing, path);
  // Only now that the new text is whole in its place are the temporaries of earlier saves
  // that were killed of no more use: one may have held the only whole copy of a text.
  removeLeftTemporaries(temporary.folder(), temporary.targetName());
}
