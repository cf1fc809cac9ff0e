// Writing table files: the replace in one step, and every road on which it fails. A failed
// write must leave the old file byte for byte and nothing else behind.
#include "AtomicWrite.h"
#include "Files.h"
#include "SaveFailures.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace savefailures;
using testfiles::contents;
using testfiles::put;
using testfiles::TempDir;

TEST(AtomicWrite, WritesAndReplacesWholeFilesLeavingNothingElse) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  for (const std::string &image : {std::string("first contents"), std::string("2nd\0", 4), std::string()}) {
    writeFileAtomically(path, image, SpecialTarget::Refuse);
    EXPECT_EQ(contents(path), image);
  }
  EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"}) << "no new file left behind";
}

TEST(AtomicWrite, FailuresSayWhyAndKeepTheOldFile) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_TRUE(put(dir.path("plain"), "old"));
  ASSERT_EQ(::symlink("loop", dir.path("loop").c_str()), 0);
  const std::pair<std::string, std::string> cases[] = {
      {dir.path("missing/t.jmq"), "No such file or directory"},
      {dir.path("plain/t.jmq"), "Not a directory"},
      {dir.root(), "Is a directory"},
      {dir.path("loop"), "Too many levels of symbolic links"},
  };
  for (const auto &[path, reason] : cases) EXPECT_EQ(failureOf(path, "new"), reason) << path;
  EXPECT_EQ(contents(dir.path("plain")), "old");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"plain", "loop"}));
}

// A real full disk: the old table and a filler on a small file system, then a table that fits
// in the space left or does not. Each one that does not must fail and keep the old one whole.
TEST(AtomicWrite, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  struct Case {
    std::size_t freeBytes, newSize;
    bool fits;
  };
  const Case cases[] = {
      {0, 50, false},     {4096, 5000, false},  {12288, 19000, false},
      {4096, 4096, true}, {12288, 12000, true},
  };
  const std::string old(50, 'o');
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.newSize) + " bytes into " + std::to_string(c.freeBytes) + " free");
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
    const std::string path = disk.path("t.jmq");
    ASSERT_TRUE(put(path, old));
    ASSERT_TRUE(disk.fillLeaving(c.freeBytes));
    const std::string image(c.newSize, 'n');
    EXPECT_EQ(failureOf(path, image), c.fits ? "" : "No space left on device");
    EXPECT_EQ(contents(path), c.fits ? image : old);
    EXPECT_EQ(::access(disk.path("t.jmq").c_str(), F_OK), 0);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(disk.path(""))) ++entries;
    EXPECT_EQ(entries, 2u) << "only the table and the filler";
  }
}

TEST(AtomicWrite, InjectedWriteAndFlushFailuresAbortTheReplace) {
  struct Case {
    const char *what;
    std::size_t perCall, room;
    int writeError, fsyncError;
    std::string reason; // "" when the write succeeds
  };
  const Case cases[] = {
      {"half the bytes, then a full disk", kUnlimited, 500, ENOSPC, 0, "No space left on device"},
      {"a write that takes nothing", kUnlimited, 0, 0, 0, "No space left on device"},
      {"the flush to the disk fails", kUnlimited, kUnlimited, 0, EIO, "Input/output error"},
      {"short writes of 7 bytes", 7, kUnlimited, 0, 0, ""},
  };
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  const std::string image(1000, 'n');
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(put(path, "old table"));
    {
      InjectedFileCalls injected;
      Disk::inject(injected, c.perCall, c.room, c.writeError, 0, c.fsyncError);
      EXPECT_EQ(failureOf(path, image), c.reason);
    }
    EXPECT_EQ(contents(path), c.reason.empty() ? image : "old table");
    EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
  }
}

TEST(AtomicWrite, SpecialFilesAreRefusedOrWrittenWhereTheyStand) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string fifo = dir.path("pipe.jmq");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A reader is waiting, so that a write into the pipe could not block the test: the refusal
  // must come from looking at the file, not from a pipe that nobody reads.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(failureOf(fifo, "table", SpecialTarget::Refuse), "Not a regular file");
  char buffer[16];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "nothing went down the pipe";

  EXPECT_EQ(failureOf(fifo, "table", SpecialTarget::WriteThrough), "");
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "table");
  ::close(reader);
  EXPECT_EQ(failureOf("/dev/null", "table", SpecialTarget::WriteThrough), "");
  EXPECT_EQ(failureOf("/dev/null", "table", SpecialTarget::Refuse), "Not a regular file");
  EXPECT_EQ(dir.names(), std::set<std::string>{"pipe.jmq"});
}

TEST(AtomicWrite, ALinkStaysALinkAndPermissionsCarryOver) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_TRUE(put(dir.path("real.jmq"), "old"));
  ASSERT_EQ(::chmod(dir.path("real.jmq").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real.jmq", dir.path("link.jmq").c_str()), 0);
  writeFileAtomically(dir.path("link.jmq"), "new", SpecialTarget::Refuse);
  struct stat link {};
  ASSERT_EQ(::lstat(dir.path("link.jmq").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(contents(dir.path("real.jmq")), "new");
  struct stat real {};
  ASSERT_EQ(::stat(dir.path("real.jmq").c_str(), &real), 0);
  EXPECT_EQ(real.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"real.jmq", "link.jmq"}));
}

// Saving through a symbolic link whose file does not exist yet creates that file, wherever the
// links lead; the links stay links.
TEST(AtomicWrite, ADanglingLinkGetsItsFileCreated) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_EQ(::mkdir(dir.path("sub").c_str(), 0755), 0);
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> links; // name, what it points at
    std::string created;                                    // "" when the save fails
  };
  const Case cases[] = {
      {"relative", {{"link.jmq", "new.jmq"}}, "new.jmq"},
      {"into a folder", {{"link.jmq", "sub/new.jmq"}}, "sub/new.jmq"},
      {"absolute", {{"link.jmq", dir.path("sub/abs.jmq")}}, "sub/abs.jmq"},
      {"relative to the link's folder", {{"sub/link.jmq", "../up.jmq"}}, "up.jmq"},
      {"a chain", {{"link.jmq", "sub/second"}, {"sub/second", "end.jmq"}}, "sub/end.jmq"},
      {"into a missing folder", {{"link.jmq", "none/new.jmq"}}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &[name, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), dir.path(name).c_str()), 0);
    const std::string link = dir.path(c.links.front().first);
    EXPECT_EQ(failureOf(link, "new"), c.created.empty() ? "No such file or directory" : "");
    for (const auto &[name, to] : c.links) {
      struct stat info {};
      EXPECT_EQ(::lstat(dir.path(name).c_str(), &info), 0);
      EXPECT_TRUE(S_ISLNK(info.st_mode)) << name << " is no longer a link";
    }
    if (!c.created.empty()) {
      EXPECT_EQ(contents(dir.path(c.created)), "new");
      EXPECT_EQ(contents(link), "new");
      ASSERT_EQ(::unlink(dir.path(c.created).c_str()), 0);
    }
    for (const auto &[name, to] : c.links) ASSERT_EQ(::unlink(dir.path(name).c_str()), 0);
    EXPECT_EQ(dir.names(), std::set<std::string>{"sub"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("sub")));
  }
}

// A large file goes out a slice at a time: every part, longer than a slice or not, is written
// once, whole and in order, and the file has exactly their size.
TEST(AtomicWrite, PartsLongerThanASliceAreWrittenOnceEach) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  // Bytes that differ from slice to slice, so that a slice written twice or out of place shows.
  const auto numbered = [](std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 4096);
    return bytes;
  };
  const std::string big = numbered((std::size_t{8} << 20) + 3, 'a'), small = numbered(5, 'x'),
                    larger = numbered((std::size_t{17} << 20) + 11, 'k');
  const std::array<std::string_view, 3> parts = {big, small, larger};
  writeFileAtomically(path, parts, SpecialTarget::Refuse);
  EXPECT_EQ(std::filesystem::file_size(path), big.size() + small.size() + larger.size());
  EXPECT_TRUE(contents(path) == big + small + larger) << "the file differs from its parts";
}
