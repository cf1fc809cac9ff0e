// The temporaries of saves that were killed on the way: cleared away at the next save of the
// file, or from a whole folder, and only while no living process holds them.
#include "AtomicWrite.h"
#include "Files.h"
#include "ForkedChild.h"
#include "InjectedFileCalls.h"
#include "SaveTemporary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testfiles::contents;
using testfiles::put;
using testfiles::TempDir;

namespace {

// The names in the folder that have the temporaries' form.
std::set<std::string> temporaries(const TempDir &dir) {
  std::set<std::string> found;
  for (const std::string &name : dir.names())
    if (targetOfTemporary(name)) found.insert(name);
  return found;
}

// A save of `path` in another process that stops inside its first write, its temporary made and
// held, until the process is killed.
std::unique_ptr<ForkedChild> saveStoppedInItsWrite(const std::string &path) {
  auto child = std::make_unique<ForkedChild>([path] {
    InjectedFileCalls injected;
    injected.calls().write = [](int, const void *, std::size_t) -> ssize_t {
      ForkedChild::tell();
      ::pause();
      return -1;
    };
    writeFileAtomically(path, "never written", SpecialTarget::Refuse);
    return 0;
  });
  if (!child->started() || !child->told()) return nullptr;
  return child;
}

// A file that a living process holds locked: another open file description of it, locked.
class Held {
public:
  explicit Held(const std::string &path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600)) {
    m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~Held() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool locked() const { return m_locked; }

private:
  int m_fd;
  bool m_locked = false;
};

} // namespace

TEST(LeftTemporaries, TheTemporaryOfAKilledSaveGoesAtTheNextSaveAndOneStillHeldStays) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, "old"));
  auto writer = saveStoppedInItsWrite(path);
  ASSERT_TRUE(writer) << "the save in the other process did not come to its write";
  const std::set<std::string> itsTemporary = temporaries(dir);
  ASSERT_EQ(itsTemporary.size(), 1u);
  EXPECT_EQ(*targetOfTemporary(*itsTemporary.begin()), "t.jmq");

  writeFileAtomically(path, "while the other save runs", SpecialTarget::Refuse);
  EXPECT_EQ(temporaries(dir), itsTemporary) << "a living save's temporary stays";

  writer->kill();
  // A save that fails leaves what others left: one of them may hold the only whole copy of a text.
  {
    InjectedFileCalls injected;
    injected.calls().fsync = [](int) {
      errno = EIO;
      return -1;
    };
    EXPECT_THROW(writeFileAtomically(path, "failing", SpecialTarget::Refuse), FileError);
  }
  EXPECT_EQ(temporaries(dir), itsTemporary);
  writeFileAtomically(path, "new", SpecialTarget::Refuse);
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
}

// Only files of the writer's own form, for this target, that nobody holds, are removed.
TEST(LeftTemporaries, ASaveRemovesOnlyItsOwnLeftTemporaries) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_TRUE(put(dir.path("outside"), "not ours"));
  const std::set<std::string> staying = {
      "t.jmq",           ".t.jmq.new-",       ".t.jmq.new-12a",  ".t.jmq.new-1234567890", "t.jmq.new-5",
      ".t.jmq.new-5.x",  ".t.jmq.new--5",     ".u.jmq.new-5",    ".t.jmq.old-5",          ".jmq.new-5",
      ".t.jmq.new-5.new-6", "outside",
  };
  for (const std::string &name : staying) {
    if (name == "outside") continue;
    ASSERT_TRUE(put(dir.path(name), "x")) << name;
  }
  const std::set<std::string> left = {".t.jmq.new-0", ".t.jmq.new-123456789", ".t.jmq.new-42"};
  for (const std::string &name : left) ASSERT_TRUE(put(dir.path(name), "left"));
  const Held held(dir.path(".t.jmq.new-7"));
  ASSERT_TRUE(held.locked());
  ASSERT_EQ(::symlink("outside", dir.path(".t.jmq.new-8").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.path(".t.jmq.new-9").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(dir.path(".t.jmq.new-10").c_str(), 0600), 0);

  writeFileAtomically(dir.path("t.jmq"), "new", SpecialTarget::Refuse);
  std::set<std::string> expected = staying;
  expected.insert({".t.jmq.new-7", ".t.jmq.new-8", ".t.jmq.new-9", ".t.jmq.new-10"});
  EXPECT_EQ(dir.names(), expected);
  EXPECT_EQ(contents(dir.path("outside")), "not ours") << "the link was not followed";
}

// The window's start clears its recovery folder of every left temporary, whatever its target.
TEST(LeftTemporaries, AFolderIsClearedOfEveryLeftTemporary) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  for (const char *name : {".a1.copy.new-1", ".b2.copy.new-22", "a1.copy", "a1.lock", ".a1.copy.tmp"})
    ASSERT_TRUE(put(dir.path(name), "x"));
  const Held held(dir.path(".c3.copy.new-3"));
  ASSERT_TRUE(held.locked());
  removeLeftTemporaries(dir.root());
  EXPECT_EQ(dir.names(), (std::set<std::string>{"a1.copy", "a1.lock", ".a1.copy.tmp", ".c3.copy.new-3"}));
}
