// A save keeps what the file was: its owner, group and mode, also when root saves it, and every
// name that leads to it. Where a rename cannot keep them, the text is written into the file
// itself, and a failure there leaves the whole new text in the temporary.
#include "AtomicWrite.h"
#include "Files.h"
#include "ForkedChild.h"
#include "SaveFailures.h"
#include "SaveTemporary.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace savefailures;
using testfiles::contents;
using testfiles::put;
using testfiles::TempDir;

namespace {

struct stat statOf(const std::string &path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) ADD_FAILURE() << path << " is missing";
  return info;
}

// Owner, group and mode as "uid:gid mode", to compare in one line.
std::string ownerAndMode(const std::string &path) {
  const struct stat info = statOf(path);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " + mode;
}

bool setOwnerAndMode(const std::string &path, uid_t uid, gid_t gid, mode_t mode) {
  return ::chown(path.c_str(), uid, gid) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// The exit code of a save of `path` by user `uid` in group `gid` with the further groups `groups`:
// 0 when it wrote, 1 when it failed, 2 when the process could not become that user.
int saveAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::string &path, const std::string &image) {
  ForkedChild child([&] {
    groups.push_back(gid);
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return 2;
    try {
      writeFileAtomically(path, image, SpecialTarget::Refuse);
      return 0;
    } catch (const FileError &) {
      return 1;
    }
  });
  return child.wait();
}

// The temporary named at the end of the message of a failure in the file itself.
std::string temporaryNamedIn(const std::string &reason) {
  const std::string mark = "all of it is in ";
  const std::size_t at = reason.rfind(mark);
  return at == std::string::npos ? "" : reason.substr(at + mark.size());
}

} // namespace

TEST(SaveKeepsTheFile, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make files of other users for the test";
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  struct Case {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    const char *expected;
  };
  // The set-ID bits also show that the mode is set after the owner, whose change clears them.
  const Case cases[] = {{65534, 65534, 0640, "65534:65534 0640"}, {1234, 5678, 06750, "1234:5678 6750"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_TRUE(put(path, "old"));
    ASSERT_TRUE(setOwnerAndMode(path, c.uid, c.gid, c.mode));
    writeFileAtomically(path, "new", SpecialTarget::Refuse);
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(ownerAndMode(path), c.expected);
    EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
  }
}

// A user may give a new file a group of their own but no other owner: a file of another user
// that they may write is written in place.
TEST(SaveKeepsTheFile, AUserKeepsTheirGroupAndWritesAnotherUsersFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may act as other users for the test";
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_EQ(::chmod(dir.root().c_str(), 0777), 0);
  const std::string path = dir.path("t.jmq");
  struct Case {
    const char *what;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool sameInode;
    const char *expected;
  };
  const Case cases[] = {
      {"the user's own file in one of their groups", 65534, 4321, 0664, false, "65534:4321 0664"},
      {"another user's file the user may write", 4444, 4444, 0666, true, "4444:4444 0666"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(put(path, "the old text"));
    ASSERT_TRUE(setOwnerAndMode(path, c.uid, c.gid, c.mode));
    const ino_t inode = statOf(path).st_ino;
    const int saved = saveAs(65534, 65534, {4321}, path, "new");
    if (saved == 2) GTEST_SKIP() << "the test process could not become user 65534";
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(ownerAndMode(path), c.expected);
    if (c.sameInode) {
      EXPECT_EQ(statOf(path).st_ino, inode);
    }
    EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
  }
}

TEST(SaveKeepsTheFile, AHardLinkSeesTheNewTextAndTheFileStaysTheSame) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq"), other = dir.path("other.jmq");
  ASSERT_TRUE(put(path, "a text of some length"));
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = statOf(path).st_ino;
  // Longer, shorter and empty: the file grows and is cut to the new length.
  for (const std::string image : {"a text longer than the one before it", "short", ""}) {
    writeFileAtomically(path, image, SpecialTarget::Refuse);
    EXPECT_EQ(contents(path), image);
    EXPECT_EQ(contents(other), image);
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0604u);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"t.jmq", "other.jmq"}));
  }
}

// While the file itself is written, the flushed temporary holds the whole new text: a failure
// then leaves it, and says where it is. Before that, the old file stays whole.
TEST(SaveKeepsTheFile, AFailureInPlaceLeavesAWholeTextOldOrNew) {
  enum class Left { OldFile, Temporary, NewFile };
  struct Case {
    const char *what;
    std::size_t perCall, room;
    int goodFsyncs, fsyncError;
    std::string reason;
    Left left;
  };
  const std::string image(1000, 'n');
  const Case cases[] = {
      {"the copy beside it fills the disk", kUnlimited, 500, 0, 0, "No space left on device", Left::OldFile},
      {"the copy beside it does not reach the disk", kUnlimited, kUnlimited, 0, EIO, "Input/output error",
       Left::OldFile},
      {"the write in place fills the disk", kUnlimited, 1500, 0, 0, "No space left on device", Left::Temporary},
      {"the file's flush fails", kUnlimited, kUnlimited, 1, EIO, "Input/output error", Left::Temporary},
      {"short writes of 7 bytes", 7, kUnlimited, 0, 0, "", Left::NewFile},
  };
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq"), other = dir.path("other.jmq");
  ASSERT_TRUE(put(path, "old table"));
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = statOf(path).st_ino;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(put(path, "old table"));
    std::string reason;
    {
      InjectedFileCalls injected;
      Disk::inject(injected, c.perCall, c.room, ENOSPC, c.goodFsyncs, c.fsyncError);
      reason = failureOf(path, image);
    }
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
    EXPECT_EQ(statOf(other).st_ino, inode);
    const std::string temporary = temporaryNamedIn(reason);
    switch (c.left) {
    case Left::OldFile:
      EXPECT_EQ(contents(path), "old table");
      EXPECT_EQ(dir.names(), (std::set<std::string>{"t.jmq", "other.jmq"}));
      break;
    case Left::Temporary:
      EXPECT_EQ(reason, c.reason + "\nOnly part of the new text is in the file; all of it is in " + temporary);
      EXPECT_EQ(contents(temporary), image);
      EXPECT_EQ(dir.names().size(), 3u);
      // The next save that writes the file whole makes the temporary of no more use.
      writeFileAtomically(path, "next", SpecialTarget::Refuse);
      EXPECT_EQ(contents(other), "next");
      EXPECT_EQ(dir.names(), (std::set<std::string>{"t.jmq", "other.jmq"}));
      break;
    case Left::NewFile:
      EXPECT_EQ(contents(other), image);
      EXPECT_EQ(dir.names(), (std::set<std::string>{"t.jmq", "other.jmq"}));
      break;
    }
  }
}

// A real full disk: the room for the temporary and then for the file's growth is taken before
// the file changes, so each save that does not fit fails with the old text whole.
TEST(SaveKeepsTheFile, AFullDiskFailsAWriteInPlaceBeforeTheFileChanges) {
  struct Case {
    std::size_t freeBytes, newSize;
    bool fits;
  };
  const Case cases[] = {
      {4096, 5000, false},  // no room for the temporary
      {8192, 5000, false},  // room for the temporary, not for the file's growth
      {12288, 5000, true},  {4096, 40, true}, // a shorter text needs no more room in place
  };
  const std::string old(50, 'o');
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.newSize) + " bytes into " + std::to_string(c.freeBytes) + " free");
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
    const std::string path = disk.path("t.jmq"), other = disk.path("other.jmq");
    ASSERT_TRUE(put(path, old));
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_TRUE(disk.fillLeaving(c.freeBytes));
    const std::string image(c.newSize, 'n');
    EXPECT_EQ(failureOf(path, image), c.fits ? "" : "No space left on device");
    EXPECT_EQ(contents(other), c.fits ? image : old);
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(disk.path("")))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"t.jmq", "other.jmq", "filler"}));
  }
}
