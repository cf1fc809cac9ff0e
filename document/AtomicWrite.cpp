// The replace of a file in steps: the temporary written and flushed, then renamed over the file
// or copied into it. What each road keeps is said in AtomicWrite.h.
#include "AtomicWrite.h"

#include "FileCalls.h"
#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/xattr.h>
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

// Writes every part of `contents` to `fd`; throws FileError(Create) for `path` when one fails.
// A large file is written a slice at a time, and the disk is asked to start on each slice at
// once: it writes while the next slices are copied, and the flush at the end has little left to
// wait for. (Only a request: a pipe or a file system without it writes as before.)
void writeParts(int fd, const std::string &path, const WriteContents &contents) {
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
void writeThrough(const std::string &path, const WriteContents &contents) {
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

// The name that a chain of symbolic links from `path` ends in, where nothing exists yet: the
// file that saving through a dangling link creates. Throws FileError as stat would.
std::string danglingTarget(const std::string &reported, std::string path) {
  // As many links as the system itself follows before it gives up.
  constexpr int kMaxLinks = 40;
  for (int link = 0; link < kMaxLinks; ++link) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      failCreate(reported, errno);
    }
    if (!S_ISLNK(info.st_mode)) return path;
    std::string to(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), to.data(), to.size());
    if (length < 0) failCreate(reported, errno);
    to.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // A relative link names its file from the folder the link stands in.
    path = to.starts_with('/') || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  failCreate(reported, ELOOP);
}

// Makes the rename itself durable. Some file systems cannot flush a folder; the new file is in
// place by now, so a failure here is not reported.
void flushFolder(const std::string &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fileCalls().fsync(fd);
  ::close(fd);
}

// The identity of the open file `fd`; throws FileError(Create) for `path` when it cannot be had.
FileIdentity identityOf(int fd, const std::string &path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) failCreate(path, errno);
  return FileIdentity::of(info);
}

// The names of the extended attributes of the file at `path`, each ending in a zero byte;
// false when they cannot be listed. A file system without them has none.
bool attributeNames(const std::string &path, std::string &names) {
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP;
    }
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false; // else the list grew in the meantime: again
  }
}

bool attributeValue(const std::string &path, const char *name, std::string &value) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The access control list is stored as this attribute.
constexpr const char *kAccessAcl = "system.posix_acl_access";

// Gives the temporary `to` the extended attributes of the file at `from`, and so its access
// control list. An access control list the temporary took from its folder's default, where the
// old file has none, goes: it could let users in whom the old file kept out. False when an
// attribute cannot be read or set.
bool copyAttributes(const std::string &from, int to) {
  std::string names, value;
  if (!attributeNames(from, names)) return false;
  bool hadAcl = false;
  // Each name ends in a zero byte, which makes it a C string where it stands.
  for (std::size_t at = 0, end; at < names.size() && (end = names.find('\0', at)) != std::string::npos; at = end + 1) {
    const char *name = names.c_str() + at;
    hadAcl = hadAcl || std::string_view(name) == kAccessAcl;
    if (!attributeValue(from, name, value) || ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
      return false;
  }
  return hadAcl || ::fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Gives the temporary the old file's owner, group, attributes and mode; false when the system
// refuses one of them (only root may give a file away; a user may choose among their own
// groups; some attributes only the system sets).
bool takeWhatTheFileCarries(int fd, const std::string &old, const struct stat &oldInfo) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  const bool owned = now.st_uid == oldInfo.st_uid && now.st_gid == oldInfo.st_gid;
  if (!owned && ::fchown(fd, oldInfo.st_uid, oldInfo.st_gid) != 0) return false;
  if (!copyAttributes(old, fd)) return false;
  // After the owner, whose change clears the set-user-ID and set-group-ID bits, and after the
  // access control list, whose mask the group bits of the mode are: set again from the same
  // mode, the mask stays what it was.
  return ::fchmod(fd, oldInfo.st_mode & 07777) == 0;
}

// Copies `size` bytes from the start of one file to the start of another; 0 or the errno value
// of the call that failed.
int copyBytes(int from, int to, off_t size) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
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

// A failure of the copy into the file itself: the file holds part of the new text, and the
// temporary, which stays, all of it.
[[noreturn]] void failInPart(const std::string &path, int error, const SaveTemporary &temporary) {
  throw FileError(FileError::Action::Create, path, error,
                  "Only part of the new text is in the file; all of it is in " + temporary.path());
}

// Contents written as these parts, in order.
WriteContents partsInOrder(std::span<const std::string_view> parts) {
  return [parts](const WritePart &write) {
    for (const std::string_view part : parts) write(part);
  };
}

// Readable by its owner alone until it has the old file's mode.
mode_t temporaryPermissions(bool replacing, NewFileAccess access) {
  return replacing || access == NewFileAccess::OwnerOnly ? 0600 : 0666;
}

} // namespace

AtomicWrite::AtomicWrite(const std::string &path, NewFileAccess access)
    : m_path(path), m_target(locate(path)),
      m_before(m_target.exists ? FileIdentity::of(m_target.old) : FileIdentity{}),
      m_temporary(m_target.path, path, temporaryPermissions(m_target.exists, access)), m_road(chooseRoad()) {}

AtomicWrite::~AtomicWrite() = default;

// Throws FileError(Create) for what a save may not replace.
AtomicWrite::Target AtomicWrite::locate(const std::string &path) {
  Target target;
  target.exists = ::stat(path.c_str(), &target.old) == 0;
  if (!target.exists) {
    if (errno != ENOENT) failCreate(path, errno);
    target.path = danglingTarget(path, path);
    return target;
  }
  if (S_ISDIR(target.old.st_mode)) failCreate(path, EISDIR);
  if (!S_ISREG(target.old.st_mode)) throw FileError::notARegularFile(FileError::Action::Create, path);
  target.path = resolvedTarget(path);
  // A file the user may not write is not replaced, even where the folder would allow it.
  if (::access(target.path.c_str(), W_OK) != 0) failCreate(path, errno);
  return target;
}

AtomicWrite::Road AtomicWrite::chooseRoad() const {
  if (!m_target.exists) return Road::Rename;
  if (m_target.old.st_nlink > 1) return Road::InPlace;
  return takeWhatTheFileCarries(m_temporary.fd(), m_target.path, m_target.old) ? Road::Rename : Road::InPlace;
}

void AtomicWrite::write(const WriteContents &contents) {
  writeParts(m_temporary.fd(), m_path, contents);
  // The bytes must be on the disk before the name points at them: otherwise a crash soon after
  // the rename can leave an empty file where the old table was.
  if (const int error = flushToDisk(m_temporary.fd())) failCreate(m_path, error);
}

void AtomicWrite::write(std::span<const std::string_view> parts) { write(partsInOrder(parts)); }

AtomicWrite::Outcome AtomicWrite::replaceIfStill(const FileIdentity &expected) {
  if (FileIdentity::of(m_path) != expected) return Outcome::FileChanged;
  return putInPlace(&expected);
}

void AtomicWrite::replace() { putInPlace(nullptr); }

AtomicWrite::Outcome AtomicWrite::putInPlace(const FileIdentity *expected) {
  if (m_road == Road::Rename)
    renameOver();
  else if (writeInPlace(expected) == Outcome::FileChanged)
    return Outcome::FileChanged;
  // Only now that the new text is whole in its place are the temporaries of earlier saves
  // that were killed of no more use: one may have held the only whole copy of a text.
  removeLeftTemporaries(m_temporary.folder(), m_temporary.targetName());
  return Outcome::Replaced;
}

// The temporary stays locked up to the rename: another save's clean-up never takes it for one
// that a killed save left.
void AtomicWrite::renameOver() {
  m_written = identityOf(m_temporary.fd(), m_path);
  if (const int error = m_temporary.closeKeepingLock()) failCreate(m_path, error);
  if (fileCalls().rename(m_temporary.path().c_str(), m_target.path.c_str()) != 0) failCreate(m_path, errno);
  m_temporary.renamed();
  flushFolder(m_temporary.folder());
}

// Copies the flushed temporary into the old file itself, which so keeps its inode, owner,
// group, mode, attributes and every name. Until the first byte changes, a failure leaves the
// old file whole and removes the temporary; after that it leaves the temporary, which holds the
// whole new text.
AtomicWrite::Outcome AtomicWrite::writeInPlace(const FileIdentity *expected) {
  const std::string &path = m_path;
  const FileIdentity copy = identityOf(m_temporary.fd(), path);
  // Without waiting or following a link, in case something else took the file's name.
  Descriptor file(
      ::open(m_target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  const int fd = file.get();
  if (fd < 0) failCreate(path, errno);
  const FileIdentity now = identityOf(fd, path);
  if (expected && now != *expected) return Outcome::FileChanged;
  if (now.device != m_before.device || now.inode != m_before.inode)
    throw FileError(FileError::Action::Create, path, std::string("Another file took its place during the save"));
  // The room a longer text needs is taken before the first byte changes, without changing the
  // file's size: on a full disk the save then fails with the old text whole. A file system that
  // cannot do this finds out while the text is copied.
  if (copy.size > now.size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, copy.size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    failCreate(path, errno);
  m_temporary.keep();
  if (const int error = copyBytes(m_temporary.fd(), fd, copy.size)) failInPart(path, error, m_temporary);
  if (::ftruncate(fd, copy.size) != 0) failInPart(path, errno, m_temporary);
  if (const int error = flushToDisk(fd)) failInPart(path, error, m_temporary);
  m_written = identityOf(fd, path);
  if (const int error = file.close()) failInPart(path, error, m_temporary);
  m_temporary.remove();
  return Outcome::Replaced;
}

void writeFileAtomically(const std::string &path, std::string_view image, SpecialTarget special) {
  writeFileAtomically(path, partsInOrder({&image, 1}), special);
}

void writeFileAtomically(const std::string &path, std::span<const std::string_view> parts, SpecialTarget special) {
  writeFileAtomically(path, partsInOrder(parts), special);
}

void writeFileAtomically(const std::string &path, const WriteContents &contents, SpecialTarget special,
                         NewFileAccess access) {
  struct stat existing {};
  if (special == SpecialTarget::WriteThrough && ::stat(path.c_str(), &existing) == 0 &&
      !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    writeThrough(path, contents);
    return;
  }
  AtomicWrite write(path, access);
  write.write(contents);
  write.replace();
}
