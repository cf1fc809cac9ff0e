// A save keeps what the file carries beside its bytes: its access control list and extended
// attributes, on the road that renames a new file over it as on the one that writes into it,
// and never lets the owning group in further than it was.
#include "AtomicWrite.h"
#include "Files.h"
#include "ForkedChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using testfiles::contents;
using testfiles::put;
using testfiles::TempDir;

namespace {

// Runs a program of the system (Debian's acl package for setfacl) quietly; its exit code, 127
// when it cannot be run.
int run(std::vector<std::string> arguments) {
  ForkedChild child([&] {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char *> argv;
    for (std::string &argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    return 127;
  });
  return child.wait();
}

// The value of the attribute `name`, or nothing when the file has none.
std::optional<std::string> attribute(const std::string &path, const char *name) {
  std::string value(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(size));
  return value;
}

mode_t modeOf(const std::string &path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

constexpr const char *kAcl = "system.posix_acl_access";

} // namespace

// The owning group may read only; a named user may write, so the list's mask, which the mode's
// group bits show, allows writing. Both roads keep the list and the mode as they were: the mask
// never becomes the owning group's own right.
TEST(SaveKeepsAttributes, TheAccessListAndAttributesStayOnBothRoads) {
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "written in place (a hard link)" : "renamed over");
    TempDir dir;
    ASSERT_TRUE(dir.valid());
    const std::string path = dir.path("t.jmq");
    ASSERT_TRUE(put(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const int set = run({"setfacl", "-m", "u:65534:rw,g::r", path});
    if (set == 127) GTEST_SKIP() << "setfacl is missing (Debian package acl)";
    if (set != 0) GTEST_SKIP() << "the file system of " << dir.root() << " takes no access control lists";
    // tmpfs takes user attributes only from Linux 6.6 on; the access control list is tried anyway.
    const bool userAttributes = ::setxattr(path.c_str(), "user.origin", "kept", 4, 0) == 0;
    if (!userAttributes) {
      ASSERT_EQ(errno, ENOTSUP) << std::strerror(errno);
    }
    if (hardLink) {
      ASSERT_EQ(::link(path.c_str(), dir.path("other.jmq").c_str()), 0);
    }
    const std::optional<std::string> acl = attribute(path, kAcl);
    ASSERT_TRUE(acl);
    ASSERT_EQ(modeOf(path), 0660u) << "the mask shows as the group's bits";

    writeFileAtomically(path, "new", SpecialTarget::Refuse);
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(attribute(path, kAcl), acl);
    if (userAttributes) {
      EXPECT_EQ(attribute(path, "user.origin"), std::optional<std::string>("kept"));
    }
    EXPECT_EQ(modeOf(path), 0660u);
    EXPECT_EQ(dir.names().size(), hardLink ? 2u : 1u);
  }
}

// A new file takes an access control list from its folder's default one. A file that had none
// before a save has none after it: the temporary's inherited list would let the default's users
// in.
TEST(SaveKeepsAttributes, AFileWithoutAnAccessListGetsNoneFromItsFolder) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, "old"));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const int set = run({"setfacl", "-d", "-m", "u:65534:rwx", dir.root()});
  if (set == 127) GTEST_SKIP() << "setfacl is missing (Debian package acl)";
  if (set != 0) GTEST_SKIP() << "the file system of " << dir.root() << " takes no access control lists";
  ASSERT_FALSE(attribute(path, kAcl));

  writeFileAtomically(path, "new", SpecialTarget::Refuse);
  EXPECT_EQ(contents(path), "new");
  EXPECT_FALSE(attribute(path, kAcl)) << "the folder's default list came with the save";
  EXPECT_EQ(modeOf(path), 0644u);
  // A file the save creates takes the folder's default, as any new file does.
  writeFileAtomically(dir.path("new.jmq"), "new", SpecialTarget::Refuse);
  EXPECT_TRUE(attribute(dir.path("new.jmq"), kAcl));
}
