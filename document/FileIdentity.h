#pragma once
// Which file a name leads to and which version of it, as the file system says at one moment.
// Two identities differ when the file was written (size or modification time), replaced by
// another file (device or inode), or removed.

#include <cstdint>
#include <string>

struct stat;

struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;

  // The file that `path` leads to, following symbolic links; a name that leads to nothing that
  // can be looked at gives a file that does not exist.
  static FileIdentity of(const std::string &path);
  // The file that `info` describes.
  static FileIdentity of(const struct stat &info);
  bool operator==(const FileIdentity &) const = default;
};
