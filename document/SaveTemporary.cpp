// The temporaries of saves: made and locked, and cleared away once nobody holds them.
#include "SaveTemporary.h"

#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kMark = ".new-";
// The numbers of the names are below 10^9: at most nine digits.
constexpr std::uint32_t kNumbers = 1000000000u;
constexpr std::size_t kMaxDigits = 9;

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the file `name` in the folder when it is a regular file that no process holds locked.
// It is looked at without following a symbolic link, opened only when it is a regular file (so
// that nothing waits on a named pipe or wakes a device), and removed only while this holds its
// lock and the name still leads to the file locked: a save that has just made it cannot lose it.
void removeIfLeft(int folder, const char *name) {
  struct stat named {};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat opened {}, stillNamed {};
  if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folder, name, &stillNamed, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(stillNamed, opened))
    ::unlinkat(folder, name, 0);
  ::close(fd);
}

// Removes the left temporaries in `folder` whose target is `target`, or of any target.
void removeLeft(const std::string &folder, std::optional<std::string_view> target) {
  DIR *listing = ::opendir(folder.c_str());
  if (!listing) return;
  std::vector<std::string> names;
  while (const dirent *entry = ::readdir(listing)) {
    const auto of = targetOfTemporary(entry->d_name);
    if (of && (!target || *of == *target)) names.emplace_back(entry->d_name);
  }
  for (const std::string &name : names) removeIfLeft(::dirfd(listing), name.c_str());
  ::closedir(listing);
}

} // namespace

std::optional<std::string_view> targetOfTemporary(std::string_view name) {
  const std::size_t mark = name.rfind(kMark);
  // A dot, a name of at least one byte, the mark and the number.
  if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view number = name.substr(mark + kMark.size());
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (number.empty() || number.size() > kMaxDigits || !std::all_of(number.begin(), number.end(), isDigit))
    return std::nullopt;
  return name.substr(1, mark - 1);
}

void removeLeftTemporaries(const std::string &folder) { removeLeft(folder, std::nullopt); }

void removeLeftTemporaries(const std::string &folder, std::string_view targetName) { removeLeft(folder, targetName); }

SaveTemporary::SaveTemporary(const std::string &target, const std::string &reportedPath, mode_t permissions) {
  const std::size_t slash = target.rfind('/');
  m_folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  m_targetName = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device seed;
  std::mt19937 random(seed());
  // A name taken by another file (another save at the same moment) is tried again with another.
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    m_path = m_folder + "/." + m_targetName + std::string(kMark) + std::to_string(random() % kNumbers);
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, permissions);
    if (m_fd < 0) {
      error = errno;
      continue;
    }
    if (lockedAtItsName()) return;
    // Another save's clean-up saw the new file before it was locked and took it for a left one:
    // it is gone, or going. The next name is tried.
    ::close(m_fd);
    m_fd = -1;
  }
  m_path.clear();
  throw FileError(FileError::Action::Create, reportedPath, error);
}

// A file system without flock leaves the file unlocked; a clean-up there cannot lock it either,
// and so never removes it.
bool SaveTemporary::lockedAtItsName() const {
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat held {}, named {};
  return ::fstat(m_fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 && sameFile(held, named);
}

SaveTemporary::~SaveTemporary() {
  if (!m_kept && !m_path.empty()) ::unlink(m_path.c_str());
  if (m_fd >= 0) ::close(m_fd);
  if (m_lockFd >= 0) ::close(m_lockFd);
}

// The lock belongs to the open file, not to one descriptor of it: a second descriptor keeps it
// while the first is closed.
int SaveTemporary::closeKeepingLock() {
  m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  if (m_lockFd < 0) return errno;
  const int result = ::close(m_fd);
  m_fd = -1;
  return result == 0 ? 0 : errno;
}

void SaveTemporary::renamed() {
  m_path.clear();
  if (m_lockFd >= 0) ::close(m_lockFd);
  m_lockFd = -1;
}

void SaveTemporary::remove() {
  ::unlink(m_path.c_str());
  m_path.clear();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
