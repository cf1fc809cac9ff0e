/*
 * Turns what stat reports into a comparable value; an empty path or a failed stat gives the
 * default one, so two missing files compare equal.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

FileIdentity FileIdentity::of(const std::string &path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
  return of(info);
}

FileIdentity FileIdentity::of(const struct stat &info) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  // Widened before multiplying: 2 s and 5 ns give 2000000005.
  identity.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return identity;
}
