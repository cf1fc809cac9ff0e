// Reading tables from files and streams: one open, only the bytes the headers state, and the
// same messages for a damaged table whichever way it comes in.
#include "Files.h"
#include "InjectedFileCalls.h"
#include "StringRoom.h"
#include "TableBytes.h"
#include "TableFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace tablebytes;
using testfiles::put;
using testfiles::TempDir;

namespace {

const std::string kTable = file(key(0, "A") + key(6, "B"), text("ab") + text("\xE9"));
const std::vector<std::string> kLines = {"[A] ab", "[B] \xE9"};

// A named pipe fed by a thread: `bytes`, then `zeros` zero bytes (stopping early when the reader
// goes away), then the end. The zeros are bounded, so that a reader that wrongly reads on to the
// end still finishes and fails its test instead of hanging it.
class FedPipe {
public:
  FedPipe(const std::string &path, std::string bytes, std::size_t zeros) : m_path(path) {
    std::signal(SIGPIPE, SIG_IGN);
    if (::mkfifo(path.c_str(), 0644) != 0) return;
    m_thread = std::thread([this, path, bytes = std::move(bytes), zeros] {
      const int fd = ::open(path.c_str(), O_WRONLY);
      m_opened = true;
      m_opened.notify_all();
      if (fd < 0) return;
      bool open = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      const std::string block(64 * 1024, '\0');
      for (std::size_t left = zeros; open && left > 0; left -= std::min(left, block.size()))
        open = ::write(fd, block.data(), std::min(left, block.size())) > 0;
      ::close(fd);
    });
  }
  // A writer still waiting for a reader (the test failed before it opened the pipe) is let
  // through by a reader of our own (on Linux, opening a named pipe for reading and writing
  // never waits). Once the writer is in, that reader goes: with no reader left, the writer's
  // next write fails and it ends.
  ~FedPipe() {
    if (!m_thread.joinable()) return;
    const int reader = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    m_opened.wait(false);
    if (reader >= 0) ::close(reader);
    m_thread.join();
  }

private:
  std::string m_path;
  std::atomic<bool> m_opened{false};
  std::thread m_thread;
};

// Counts the bytes that reads take from files and streams.
struct ReadCounter {
  static inline std::uint64_t bytes = 0;
  static ssize_t read(int fd, void *to, std::size_t count) {
    const ssize_t got = ::read(fd, to, count);
    if (got > 0) bytes += static_cast<std::uint64_t>(got);
    return got;
  }
  static ssize_t pread(int fd, void *to, std::size_t count, off_t offset) {
    const ssize_t got = ::pread(fd, to, count, offset);
    if (got > 0) bytes += static_cast<std::uint64_t>(got);
    return got;
  }
};

std::string messageOf(const std::function<void()> &read) {
  try {
    read();
    return "";
  } catch (const TableError &e) {
    return e.what();
  }
}

} // namespace

TEST(TableFile, OpeningRefusesMissingFilesAndFolders) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  ASSERT_TRUE(put(dir.path("t.jmq"), "x"));
  ASSERT_EQ(::symlink("loop", dir.path("loop").c_str()), 0);
  EXPECT_TRUE(isExistingFile(dir.path("t.jmq")));
  EXPECT_TRUE(isExistingFile("/dev/null"));
  EXPECT_FALSE(isExistingFile(dir.path("none.jmq")));
  EXPECT_FALSE(isExistingFile(dir.root()));
  EXPECT_FALSE(isExistingFile(dir.path("loop")));
  EXPECT_FALSE(isExistingFile(""));
  const std::pair<std::string, std::string> cases[] = {
      {dir.path("none.jmq"), "No such file or directory"},
      {dir.root(), "Is a directory"},
      {dir.path("loop"), "Too many levels of symbolic links"},
  };
  for (const InputKinds kinds : {InputKinds::Any, InputKinds::RegularFilesOnly}) {
    for (const auto &[path, reason] : cases) {
      try {
        InputFile::open(path, kinds);
        ADD_FAILURE() << path << " was opened";
      } catch (const FileError &e) {
        EXPECT_EQ(e.action(), FileError::Action::Open);
        EXPECT_EQ(e.reason(), reason);
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + "\n" + reason);
      }
    }
  }
  EXPECT_EQ(messageOf([] { InputFile::open("/dev/zero", InputKinds::RegularFilesOnly); }),
            "Cannot open file /dev/zero\nNot a regular file");
}

// Each kind of input holds the table followed by bytes the format ignores; only the table is read.
TEST(TableFile, ReadsATableFromEachKindOfInputAndNoFurther) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string padded = kTable + std::string(100000, '\0');
  ASSERT_TRUE(put(dir.path("t.jmq"), padded));
  struct Case {
    const char *what;
    Reading reading;
    bool pipe;
    bool mapped;
  };
  const Case cases[] = {
      {"regular file, copied", Reading::Copy, false, false},
      {"regular file, mapped", Reading::Map, false, true},
      {"named pipe", Reading::Map, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.pipe ? dir.path("pipe") : dir.path("t.jmq");
    ::unlink(dir.path("pipe").c_str());
    std::optional<FedPipe> feeder;
    if (c.pipe) feeder.emplace(path, kTable, 8 << 20);
    InjectedFileCalls injected;
    ReadCounter::bytes = 0;
    injected.calls().read = ReadCounter::read;
    injected.calls().pread = ReadCounter::pread;
    const TableFile table(InputFile::open(path, InputKinds::Any), c.reading);
    EXPECT_EQ(table.reader().lines(), kLines);
    EXPECT_EQ(table.mapped(), c.mapped);
    // A copy reads the two headers where they stand, then the whole table; a stream reads
    // the table once; a mapping reads only the headers.
    const std::uint64_t expected = c.mapped ? 16 : c.pipe ? kTable.size() : 16 + kTable.size();
    EXPECT_EQ(ReadCounter::bytes, expected);
  }
  // A device that never ends: its first 16 zero bytes are an empty table.
  const TableFile zeros(InputFile::open("/dev/zero", InputKinds::Any), Reading::Map);
  EXPECT_EQ(zeros.reader().count(), 0u);
}

TEST(TableFile, DamagedTablesGetTheSameMessageFromAFileAndFromAStream) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string k = key(0, "K");
  const std::string cases[] = {
      std::string("TKEY\0\0\0", 7),
      header("TKEY", 35) + k + header("TDAT", 6) + text("ab"),
      header("TKEY", 0xFFFFFFFF) + k,
      header("TKEY", 12) + k + "TDAT",
      header("TKEY", 12) + k + header("TDAT", 0xFFFFFFF0) + text("ab"),
      file(k + key(4, "L"), units({'a', 0, 'b'})),
  };
  for (const std::string &image : cases) {
    const std::string reference = messageOf([&] { TableReader(image, "t"); });
    ASSERT_NE(reference, "") << image.size();
    ASSERT_TRUE(put(dir.path("t"), image));
    for (const Reading reading : {Reading::Copy, Reading::Map}) {
      std::string fromFile = messageOf([&] { TableFile(InputFile::open(dir.path("t"), InputKinds::Any), reading); });
      EXPECT_EQ(fromFile, dir.path("t") + reference.substr(1));
    }
    ::unlink(dir.path("p").c_str());
    FedPipe feeder(dir.path("p"), image, 0);
    const std::string fromStream =
        messageOf([&] { TableFile(InputFile::open(dir.path("p"), InputKinds::Any), Reading::Map); });
    EXPECT_EQ(fromStream, dir.path("p") + reference.substr(1));
  }
}

// Lengths beyond a regular file are refused from its size alone: a sparse file of 4 GiB reads
// no more than its headers.
TEST(TableFile, StatedLengthsBeyondARegularFileAreRefusedBeforeAnythingIsRead) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, header("TKEY", 0xFFFFFFF0) + key(0, "K")));
  ASSERT_EQ(::truncate(path.c_str(), 0xFFFFFFF0 + 12), 0);
  InjectedFileCalls injected;
  ReadCounter::bytes = 0;
  injected.calls().pread = ReadCounter::pread;
  EXPECT_EQ(messageOf([&] { TableFile(InputFile::open(path, InputKinds::Any), Reading::Copy); }),
            path + ": the file ends inside the text data section header at offset 4294967288: it has 4294967292 bytes");
  EXPECT_EQ(ReadCounter::bytes, 8u);
}

TEST(TableFile, FailedReadsSayWhy) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.path("t.jmq");
  ASSERT_TRUE(put(path, kTable));
  {
    // The file loses its end between the look at its headers and the read of its sections.
    InjectedFileCalls injected;
    static std::string shrinking;
    shrinking = path;
    injected.calls().pread = [](int fd, void *to, std::size_t count, off_t offset) -> ssize_t {
      if (count > 8 && ::truncate(shrinking.c_str(), 20) != 0) return -1;
      return ::pread(fd, to, count, offset);
    };
    EXPECT_EQ(messageOf([&] { TableFile(InputFile::open(path, InputKinds::RegularFilesOnly), Reading::Copy); }),
              "Cannot read file " + path + "\nThe file became shorter while it was read");
  }
  ASSERT_TRUE(put(path, kTable));
  {
    InjectedFileCalls injected;
    injected.calls().read = [](int, void *, std::size_t) -> ssize_t {
      errno = EIO;
      return -1;
    };
    ::unlink(dir.path("p").c_str());
    FedPipe feeder(dir.path("p"), kTable, 0);
    EXPECT_EQ(messageOf([&] { TableFile(InputFile::open(dir.path("p"), InputKinds::Any), Reading::Map); }),
              "Cannot read file " + dir.path("p") + "\nInput/output error");
  }
}

// The window reads a table into memory of the table file's own and gives it back as the lines
// are taken: what is still to be read stays, also the text of an earlier entry that the last
// one points back at.
TEST(TableFile, ACopyGivesItsMemoryBackAsTheLinesAreTakenAndReadsEveryLine) {
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  constexpr std::size_t kEntries = 100'000;
  for (const bool lastPointsBack : {false, true}) {
    SCOPED_TRACE(lastPointsBack ? "the last entry shares the first text" : "texts in entry order");
    std::string keys, texts;
    for (std::size_t i = 0; i < kEntries; ++i) {
      const bool shared = lastPointsBack && i + 1 == kEntries;
      keys += key(shared ? 0 : static_cast<std::uint32_t>(texts.size()), "K" + std::to_string(i % 1000));
      if (!shared) texts += text("text of entry " + std::to_string(i) + std::string(40, 'x'));
    }
    const std::string image = file(keys, texts);
    ASSERT_GT(image.size(), std::size_t{8} << 20) << "the table spans several huge pages";
    ASSERT_TRUE(put(dir.path("t.jmq"), image));
    TableFile table(InputFile::open(dir.path("t.jmq"), InputKinds::RegularFilesOnly), Reading::Copy,
                    TextScanning::WithTheLines);
    StringRoom room;
    for (std::size_t first = 0; first < kEntries; first += 512) {
      table.reader().writeLines(room, first, std::min(kEntries, first + 512));
      table.reader().releaseEntriesBefore(first + 512);
    }
    EXPECT_TRUE(room.lines() == TableReader(image, "t.jmq").lines());
  }
}
