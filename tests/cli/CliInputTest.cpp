// jmq on every kind of input a shell hands it: files, standard input at an offset, pipes, named
// pipes whose writer is gone at once, devices that never end, tables followed by gigabytes of
// padding, and entries that share one long text. Each child is ended after a limit, so that
// none of these can hang the test.
#include "ChildProcess.h"
#include "TableBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>

using namespace tablebytes;

namespace {

constexpr long kSmallMemoryKiB = 256 * 1024;

// 76 bytes: [A] ab and [B] abcdefghijklmn.
const std::string kTable = file(key(0, "A") + key(6, "B"), text("ab") + text("abcdefghijklmn"));
const std::string kLines = "[A] ab\n[B] abcdefghijklmn\n";

class CliInput : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = "/tmp/jmq-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    ASSERT_EQ(kTable.size(), 76u);
    put("t.jmq", kTable);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string path(const std::string &name) const { return m_dir + "/" + name; }
  void put(const std::string &name, const std::string &bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // jmq's arguments, after the program itself.
  static std::vector<std::string> jmq(std::vector<std::string> args) {
    args.insert(args.begin(), JMQ_EXECUTABLE);
    return args;
  }
  // A shell command line, with "$1" the table, "$2" jmq and "$3" the named pipe "fifo".
  std::vector<std::string> shell(const std::string &command) const {
    return {"/bin/sh", "-c", command, "sh", path("t.jmq"), JMQ_EXECUTABLE, path("fifo")};
  }

private:
  std::string m_dir;
};

} // namespace

TEST_F(CliInput, EveryKindOfInputIsReadOnce) {
  struct Case {
    const char *what;
    std::vector<std::string> argv;
    std::string input;
  };
  // Standard input that stands five bytes into its file is read from there.
  put("offset", "12345" + kTable);
  const Case cases[] = {
      {"regular file", jmq({"dump", path("t.jmq")}), "/dev/null"},
      {"standard input from a file", jmq({"dump", "-"}), path("t.jmq")},
      {"standard input at an offset", shell("dd bs=5 count=1 of=/dev/null 2>/dev/null; exec \"$2\" dump -"),
       path("offset")},
      {"standard input from a pipe", shell("cat \"$1\" | \"$2\" dump -"), "/dev/null"},
  };
  for (const Case &c : cases) {
    const ChildResult r = runChild(c.argv, c.input);
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, kLines) << c.what;
  }
  // A named pipe whose writer closes as soon as it has written: a second open of the pipe
  // would wait for a writer that never comes.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  for (int round = 0; round < 20; ++round) {
    for (const std::string command : {"dump", "check"}) {
      Child writer(shell("cat \"$1\" > \"$3\""));
      const ChildResult r = runChild(jmq({command, path("fifo")}));
      const ChildResult w = writer.finish();
      ASSERT_EQ(r.code, 0) << command << ", round " << round << ": " << r.err;
      ASSERT_EQ(r.out, command == "dump" ? kLines : "") << command;
      ASSERT_EQ(w.code, 0) << command << ", round " << round;
    }
  }
}

TEST_F(CliInput, DevicesAreReadAsStreams) {
  // Sixteen zero bytes are an empty table, and nothing after them is read.
  const ChildResult check = runChild(jmq({"check", "/dev/zero"}));
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out + check.err, "");
  const ChildResult dump = runChild(jmq({"dump", "-"}), "/dev/zero");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out + dump.err, "");
  const ChildResult empty = runChild(jmq({"dump", "/dev/null"}));
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.err,
            "jmq: /dev/null: the file is shorter than a section header: it has 0 bytes, a header has 8 bytes\n");
}

// A 76-byte table followed by 3 GiB of zeros, as a sparse file and down a pipe that never ends:
// only the table is read, and the memory taken is that of a small table.
TEST_F(CliInput, PaddingAfterTheTableIsNeverRead) {
  ASSERT_EQ(::truncate(path("t.jmq").c_str(), 3LL << 30), 0);
  struct Case {
    const char *what;
    std::vector<std::string> argv;
    std::string out;
  };
  const Case cases[] = {
      {"check", jmq({"check", path("t.jmq")}), ""},
      {"dump", jmq({"dump", path("t.jmq")}), kLines},
      {"dump --raw", jmq({"dump", "--raw", path("t.jmq")}), kLines},
      {"dump --codepage auto", jmq({"dump", "--codepage", "auto", path("t.jmq")}), kLines},
      {"dump of an endless pipe", shell("head -c 76 \"$1\" | cat - /dev/zero | \"$2\" dump -"), kLines},
      {"check of an endless pipe", shell("head -c 76 \"$1\" | cat - /dev/zero | \"$2\" check -"), ""},
      {"guess of an endless pipe",
       shell("head -c 76 \"$1\" | cat - /dev/zero | \"$2\" dump --codepage auto -"), kLines},
  };
  for (const Case &c : cases) {
    const ChildResult r = runChild(c.argv);
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_LT(r.peakKiB, kSmallMemoryKiB) << c.what;
  }
}

// 21,000 entries share one text of 100,000 characters: a 452 KB table whose lines are 2 GB.
// The check never makes the lines, and a dump writes them piece by piece.
TEST_F(CliInput, EntriesSharingOneLongTextCostTheMemoryOfTheFile) {
  std::string keys;
  for (int i = 0; i < 21000; ++i) keys += key(0, "K" + std::to_string(i % 1000));
  put("shared.jmq", file(keys, text(std::string(100000, 'x'))));
  const ChildResult check = runChild(jmq({"check", path("shared.jmq")}));
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_LT(check.peakKiB, kSmallMemoryKiB);
  const int devNull = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(devNull, 0);
  const ChildResult dump = Child(jmq({"dump", "--raw", path("shared.jmq")}), "/dev/null", devNull).finish();
  ::close(devNull);
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_LT(dump.peakKiB, kSmallMemoryKiB);
}

// A table cut short while jmq reads it from a mapping: jmq says so and exits 2. jmq is held in
// the middle of its dump by a pipe that is not read until the file has been cut.
TEST_F(CliInput, ATableThatShrinksWhileMappedIsReported) {
  std::string keys, data;
  for (std::uint32_t i = 0; i < 200000; ++i) {
    keys += key(static_cast<std::uint32_t>(data.size()), "K");
    data += text("0123456789abcdefghij");
  }
  put("big.jmq", file(keys, data));
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  Child dump(jmq({"dump", "--raw", path("big.jmq")}), "/dev/null", output[1]);
  ::close(output[1]);
  // Its first output means that jmq has mapped and read the whole table once.
  pollfd ready{output[0], POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 120000), 1);
  ASSERT_EQ(::truncate(path("big.jmq").c_str(), 0), 0);
  char buffer[65536];
  while (::read(output[0], buffer, sizeof buffer) > 0) {
  }
  ::close(output[0]);
  const ChildResult r = dump.finish();
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "jmq: " + path("big.jmq") + ": the file changed while it was read\n");
}
