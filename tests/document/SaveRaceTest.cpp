// A save and the others that act on its file at the same moment: another program whose version
// lands while the save writes, and other saves of the same file. The save is held at one of its
// steps through the injected file calls, and the other act is done there: never a timing.
#include "AtomicWrite.h"
#include "Files.h"
#include "InjectedFileCalls.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using testfiles::contents;
using testfiles::put;
using testfiles::TempDir;

namespace {

// What another program does to the file.
enum class Act { Nothing, RenamedOver, WrittenInPlace, Removed, Created };

const char *const kTheirs = "their version";
const char *const kOurs = "the new text";

void actOn(const std::string &path, Act act) {
  switch (act) {
  case Act::Nothing:
    break;
  case Act::RenamedOver:
    ASSERT_TRUE(put(path + ".theirs", kTheirs));
    ASSERT_EQ(std::rename((path + ".theirs").c_str(), path.c_str()), 0);
    break;
  case Act::WrittenInPlace:
  case Act::Created:
    ASSERT_TRUE(put(path, kTheirs));
    break;
  case Act::Removed:
    ASSERT_EQ(::unlink(path.c_str()), 0);
    break;
  }
}

// The other program acts once, inside the first call of the kind the test holds the save at.
struct OtherProgram {
  static inline std::string path;
  static inline Act act = Act::Nothing;
  static inline bool acted = false;

  // The next act is `what` on `file`.
  static void arm(const std::string &file, Act what) {
    path = file;
    act = what;
    acted = false;
  }
  static void once() {
    if (acted) return;
    acted = true;
    actOn(path, act);
  }
  static ssize_t write(int fd, const void *bytes, std::size_t count) {
    once();
    return ::write(fd, bytes, count);
  }
  static int fsync(int fd) {
    once();
    return ::fsync(fd);
  }
  static int renameThenAct(const char *from, const char *to) {
    const int result = ::rename(from, to);
    once();
    return result;
  }
};

// The temporaries in the folder, by name.
std::set<std::string> temporaries(const TempDir &dir) {
  std::set<std::string> found;
  for (const std::string &name : dir.names())
    if (targetOfTemporary(name)) found.insert(name);
  return found;
}

void writeOurs(AtomicWrite &write) {
  const std::array<std::string_view, 2> parts = {"the new ", "text"};
  write.write(parts);
}

} // namespace

// Whatever lands while the save writes or flushes its text stops the replace; the written text
// waits whole in the temporary, for the caller to put in place or to give up.
TEST(SaveRace, AnotherVersionThatLandsDuringTheWriteStopsTheReplace) {
  enum class Held { InTheWrite, InTheFlush };
  enum class Then { PutInPlace, GiveUp };
  struct Case {
    const char *what;
    Act act;
    bool hardLink; // the road that writes into the file itself
  };
  const Case cases[] = {
      {"renamed over", Act::RenamedOver, false},   {"written in place", Act::WrittenInPlace, false},
      {"removed", Act::Removed, false},             {"created where none was", Act::Created, false},
      {"written in place, hard link", Act::WrittenInPlace, true},
  };
  for (const Case &c : cases)
    for (const Held held : {Held::InTheWrite, Held::InTheFlush})
      for (const Then then : {Then::PutInPlace, Then::GiveUp}) {
        SCOPED_TRACE(std::string(c.what) + (held == Held::InTheWrite ? ", in the write" : ", in the flush") +
                     (then == Then::PutInPlace ? ", then put in place" : ", then given up"));
        TempDir dir;
        ASSERT_TRUE(dir.valid());
        const std::string path = dir.path("t.jmq");
        if (c.act != Act::Created) {
          ASSERT_TRUE(put(path, "old"));
        }
        if (c.hardLink) {
          ASSERT_EQ(::link(path.c_str(), dir.path("other.jmq").c_str()), 0);
        }
        const std::set<std::string> before = dir.names();
        InjectedFileCalls injected;
        OtherProgram::arm(path, c.act);
        if (held == Held::InTheWrite) injected.calls().write = OtherProgram::write;
        else injected.calls().fsync = OtherProgram::fsync;

        std::optional<AtomicWrite> write(std::in_place, path);
        writeOurs(*write);
        ASSERT_TRUE(OtherProgram::acted);
        EXPECT_EQ(write->replaceIfStill(write->before()), AtomicWrite::Outcome::FileChanged);
        const std::string theirs = c.act == Act::Removed ? "<unreadable>" : kTheirs;
        EXPECT_EQ(contents(path), theirs);
        const std::set<std::string> waiting = temporaries(dir);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(contents(dir.path(*waiting.begin())), kOurs);
        if (then == Then::PutInPlace) {
          write->replace();
          EXPECT_EQ(contents(path), kOurs);
          EXPECT_EQ(write->written(), FileIdentity::of(path));
          std::set<std::string> names = before;
          names.insert("t.jmq");
          EXPECT_EQ(dir.names(), names);
        } else {
          write.reset();
          EXPECT_EQ(contents(path), theirs);
          EXPECT_TRUE(temporaries(dir).empty());
        }
      }
}

// Without another program, the version seen when the save began is the one it replaces.
TEST(SaveRace, TheVersionSeenAtTheStartIsReplacedWhenNothingElseCame) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing a file" : "creating one");
    AtomicWrite write(path);
    EXPECT_EQ(write.before().exists, exists);
    writeOurs(write);
    EXPECT_EQ(write.replaceIfStill(write.before()), AtomicWrite::Outcome::Replaced);
    EXPECT_EQ(contents(path), kOurs);
    EXPECT_EQ(write.written(), FileIdentity::of(path));
    EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
  }
}

// The version a save wrote is its own, from the file it renamed: another program's version that
// lands right after the rename is not taken for it.
TEST(SaveRace, WhatASaveWroteIsItsOwnVersionEvenWhenAnotherFollowsAtOnce) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, "old"));
  InjectedFileCalls injected;
  OtherProgram::arm(path, Act::RenamedOver);
  injected.calls().rename = OtherProgram::renameThenAct;
  AtomicWrite write(path);
  writeOurs(write);
  EXPECT_EQ(write.replaceIfStill(write.before()), AtomicWrite::Outcome::Replaced);
  EXPECT_EQ(contents(path), kTheirs);
  EXPECT_EQ(write.written().size, static_cast<std::int64_t>(std::string_view(kOurs).size()));
  EXPECT_NE(write.written(), FileIdentity::of(path));
}

namespace {

// Another save of the same file that runs whole while this one stands just before its rename.
struct AnotherSave {
  static inline std::string path;
  static inline bool ran = false;

  static int rename(const char *from, const char *to) {
    if (!ran) {
      ran = true;
      writeFileAtomically(path, "the other save", SpecialTarget::Refuse);
    }
    return ::rename(from, to);
  }
};

} // namespace

// A save holds its temporary until the rename: the clean-up of another save that ends in the
// meantime never takes it for one that a killed save left.
TEST(SaveRace, SavesOfOneFileAtOnceNeverRemoveEachOthersTemporaries) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, "old"));
  InjectedFileCalls injected;
  AnotherSave::path = path;
  AnotherSave::ran = false;
  injected.calls().rename = AnotherSave::rename;
  EXPECT_NO_THROW(writeFileAtomically(path, "this save", SpecialTarget::Refuse));
  EXPECT_TRUE(AnotherSave::ran);
  EXPECT_EQ(contents(path), "this save");
  EXPECT_EQ(dir.names(), std::set<std::string>{"t.jmq"});
}
