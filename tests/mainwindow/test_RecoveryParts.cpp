// The parts of the recovery copy: its file (whole and damaged), the slots that keep two
// processes from taking each other's copies, the copy of the lines taken a slice at a time
// while editing goes on, and the signals that ask the process to end.

#include "ExitSignals.h"
#include "FileNames.h"
#include "InjectedFileCalls.h"
#include "LinesOf.h"
#include "RecoveryFile.h"
#include "RecoveryLines.h"
#include "RecoverySlot.h"
#include "TSynEdit.h"
#include "model/EditorModel.h"
#include "model/CommandExecutor.h"
#include "model/SearchReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <random>

#include <unistd.h>

using namespace ctl;

namespace {

std::string fileBytes(const QString &path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll().toStdString();
}

void putBytes(const QString &path, const std::string &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Longer than the parts in which a copy is written.
constexpr std::size_t kLongLine = std::size_t{3} << 19;

RecoveryCopy sampleCopy() {
  RecoveryCopy copy;
  copy.fileName = QString::fromUtf8("/tmp/t\u00E4bles/a b.jmq");
  copy.base = FileStamp{true, 2049, 123456789, 4242, 1'700'000'000'123'456'789};
  // Any bytes a line can hold, a carriage return and a line feed from a loaded table included.
  copy.lines = snapshotOf({"[A] one", "", std::string("[B] \x80\xFF\r\n\x01", 10), std::string(kLongLine, 'x')});
  return copy;
}

std::vector<std::string> copies(const QString &dir) {
  std::vector<std::string> names;
  for (const QString &name : QDir(dir).entryList({"*.copy"}, QDir::Files)) names.push_back(name.toStdString());
  return names;
}

} // namespace

TEST(RecoveryFile, WrittenCopyReadsBackWholeAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.copy");
  const RecoveryCopy copy = sampleCopy();
  writeRecoveryFile(path, copy);
  const RecoveryCopy back = readRecoveryFile(path);
  EXPECT_EQ(back.fileName, copy.fileName);
  EXPECT_EQ(back.base, copy.base);
  EXPECT_EQ(linesOf(back.lines), linesOf(copy.lines));
  EXPECT_EQ(readRecoveryHeader(path).fileName, copy.fileName);
  EXPECT_TRUE(readRecoveryHeader(path).lines.size() == 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.copy"});
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});

  // An empty unnamed document is a copy too.
  writeRecoveryFile(path, RecoveryCopy{});
  EXPECT_TRUE(readRecoveryFile(path).lines.size() == 0);
  EXPECT_TRUE(readRecoveryFile(path).fileName.isEmpty());
}

// A copy keeps the code page its lines were shown in; copies written before copies had one
// (the first layout) still read, in windows-1252.
TEST(RecoveryFile, TheCodePageGoesWithTheCopyAndOldCopiesStillRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.copy");
  RecoveryCopy copy = sampleCopy();
  copy.codePage = codepage::Id::Windows1251;
  writeRecoveryFile(path, copy);
  EXPECT_EQ(readRecoveryFile(path).codePage, codepage::Id::Windows1251);
  EXPECT_EQ(readRecoveryHeader(path).codePage, codepage::Id::Windows1251);

  std::string first = fileBytes(path);
  ASSERT_EQ(first.substr(0, 15), "JMQ RECOVERY 2\n");
  const std::size_t codePageAt = 15 + 4 + static_cast<std::size_t>(filenames::toBytes(copy.fileName).size()) + 33;
  ASSERT_EQ(first.substr(codePageAt, 13), "\x0cwindows-1251");
  first.erase(codePageAt, 13);
  first[13] = '1';
  putBytes(path, first);
  const RecoveryCopy old = readRecoveryFile(path);
  EXPECT_EQ(old.codePage, codepage::Id::Windows1252);
  EXPECT_EQ(old.fileName, copy.fileName);
  EXPECT_EQ(linesOf(old.lines), linesOf(copy.lines));

  writeRecoveryFile(path, copy);
  std::string unknown = fileBytes(path);
  unknown.replace(codePageAt + 1, 12, "windows-9999");
  putBytes(path, unknown);
  try {
    readRecoveryFile(path);
    ADD_FAILURE() << "an unknown code page was read";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("its code page \"windows-9999\" is none that this program knows"),
              std::string::npos) << e.what();
  }
}

TEST(RecoveryFile, DamagedCopiesAreRefusedWithWhatIsWrong) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.copy");
  writeRecoveryFile(good, sampleCopy());
  const std::string whole = fileBytes(good);
  const std::size_t headerEnd = whole.size() - (4 + 7) - 4 - (4 + 10) - (4 + kLongLine);
  std::string hugeCount = whole;
  hugeCount.replace(headerEnd - 8, 8, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 8));
  std::string longName = whole;
  longName.replace(15, 4, std::string("\x00\x00\x02\x00", 4));
  // Fields of the header: the name's length at 15, the name at 19, then the table's version
  // (33 bytes), the code page's name after its length, and the line count before the lines.
  const std::size_t nameEnd = 19 + static_cast<std::size_t>(filenames::toBytes(sampleCopy().fileName).size());
  // Cut inside a long name, the bytes left would read as a version and a code page that
  // nobody knows: the cut must be named where it is.
  RecoveryCopy named = sampleCopy();
  named.fileName = "/tmp/" + QString(200, QLatin1Char('a'));
  writeRecoveryFile(good, named);
  const std::string cutInLongName = fileBytes(good).substr(0, 19 + 150);
  struct Case {
    const char *what;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"empty", "", "not a recovery copy"},
      {"another file", "TKEY\x0c\0\0\0", "not a recovery copy"},
      {"cut in the name's length", whole.substr(0, 17), "cut off in the length of its file name"},
      {"cut in the name", whole.substr(0, 30), "cut off in its file name"},
      {"cut in a long name", cutInLongName, "cut off in its file name"},
      {"cut in the table's version", whole.substr(0, nameEnd + 20), "cut off in the version of its table"},
      {"cut in the code page", whole.substr(0, nameEnd + 33 + 5), "cut off in its code page"},
      {"cut in the line count", whole.substr(0, headerEnd - 3), "cut off in its line count"},
      {"cut in the last line", whole.substr(0, whole.size() - 1), "cut off in line 4 of 4"},
      {"cut inside a middle line", whole.substr(0, headerEnd + 11 + 4 + 4 + 5), "cut off in line 3 of 4"},
      {"cut after the first line", whole.substr(0, headerEnd + 11), "it counts 4 lines in 11 bytes"},
      {"bytes after the last line", whole + "z", "1 bytes follow its last line"},
      {"line count beyond the bytes", hugeCount, "lines in"},
      {"name longer than any name", longName, "its file name is 131072 bytes long"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath("bad.copy");
    putBytes(path, c.bytes);
    try {
      readRecoveryFile(path);
      ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(RecoveryFile, AFailedWriteKeepsTheOldCopyAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.copy");
  writeRecoveryFile(path, sampleCopy());
  const std::string before = fileBytes(path);
  {
    // The disk is full after the first bytes of the new copy.
    InjectedFileCalls injected;
    injected.calls().write = [](int fd, const void *bytes, std::size_t count) -> ssize_t {
      if (count <= 4) return ::write(fd, bytes, count);
      errno = ENOSPC;
      return -1;
    };
    try {
      writeRecoveryFile(path, RecoveryCopy{});
      ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.copy"}) << "no new file left behind";
}

// ---- Slots ----------------------------------------------------------------------------------

TEST(RecoverySlot, ACopyIsClaimedOnlyOnceItsOwnerHasEnded) {
  QTemporaryDir dir;
  const QString state = dir.filePath("state/jmq-editor");
  std::optional<RecoverySlot> owner = RecoverySlot::create(state);
  writeRecoveryFile(owner->copyPath(), RecoveryCopy{"/tables/a.jmq", {}, snapshotOf({"[A] mine"})});
  EXPECT_EQ(QFile::permissions(state) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});

  // The owner runs: nobody takes its copy.
  EXPECT_TRUE(RecoverySlot::claimLeftCopies(state).empty());
  // The owner ends without a clean exit: its copy stays and can be taken, by one start only.
  owner.reset();
  EXPECT_EQ(copies(state).size(), 1u);
  std::vector<RecoverySlot> first = RecoverySlot::claimLeftCopies(state);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(linesOf(readRecoveryFile(first[0].copyPath()).lines), std::vector<std::string>{"[A] mine"});
  EXPECT_TRUE(RecoverySlot::claimLeftCopies(state).empty()) << "taken twice";

  // Given up, the copy is gone for good; a slot that never wrote leaves nothing behind.
  std::move(first[0]).discard();
  first.clear();
  RecoverySlot::create(state);
  EXPECT_EQ(QDir(state).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A copy that cannot be read is kept under another name, out of the way of later starts.
TEST(RecoverySlot, ADamagedCopySetAsideKeepsItsBytes) {
  QTemporaryDir dir;
  const QString state = dir.path();
  QString copyPath;
  {
    RecoverySlot slot = RecoverySlot::create(state);
    copyPath = slot.copyPath();
    putBytes(copyPath, "not a copy");
  }
  std::vector<RecoverySlot> left = RecoverySlot::claimLeftCopies(state);
  ASSERT_EQ(left.size(), 1u);
  const QString aside = std::move(left[0]).setAside();
  left.clear();
  EXPECT_TRUE(aside.endsWith(".damaged")) << aside.toStdString();
  EXPECT_EQ(fileBytes(aside), "not a copy");
  EXPECT_FALSE(QFile::exists(copyPath));
  EXPECT_TRUE(RecoverySlot::claimLeftCopies(state).empty());
  EXPECT_EQ(QDir(state).entryList(QDir::Files), QStringList{QFileInfo(aside).fileName()}) << "a lock file was left";
}

// A process killed after a save leaves a lock file and no copy, one killed while it wrote a copy
// leaves a half-written temporary; a running one keeps its own.
TEST(RecoverySlot, WhatEndedProcessesLeftIsClearedAway) {
  QTemporaryDir dir;
  const QString state = dir.path();
  putBytes(state + "/123-dead.lock", "");
  putBytes(state + "/.123-dead.copy.new-42", "half a copy");
  RecoverySlot running = RecoverySlot::create(state);
  EXPECT_TRUE(RecoverySlot::claimLeftCopies(state).empty());
  EXPECT_EQ(QDir(state).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_FALSE(QFile::exists(state + "/123-dead.lock"));
  EXPECT_FALSE(QFile::exists(state + "/.123-dead.copy.new-42"));
}

TEST(RecoverySlot, LeftCopiesComeNewestFirst) {
  QTemporaryDir dir;
  const QString state = dir.path();
  for (const char *line : {"[A] older", "[A] newer"}) {
    RecoverySlot slot = RecoverySlot::create(state);
    writeRecoveryFile(slot.copyPath(), RecoveryCopy{QString(), {}, snapshotOf({line})});
    const QDateTime when = QDateTime::currentDateTime().addSecs(line[4] == 'o' ? -60 : 0);
    QFile copy(slot.copyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(when, QFileDevice::FileModificationTime));
  }
  const std::vector<RecoverySlot> left = RecoverySlot::claimLeftCopies(state);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(linesOf(readRecoveryFile(left[0].copyPath()).lines), std::vector<std::string>{"[A] newer"});
  EXPECT_EQ(linesOf(readRecoveryFile(left[1].copyPath()).lines), std::vector<std::string>{"[A] older"});
}

TEST(RecoverySlot, FolderComesFromXdgStateHomeWhenItIsAbsolute) {
  const QByteArray saved = qgetenv("XDG_STATE_HOME");
  struct Case {
    const char *value;
    QString folder;
  } cases[] = {
      {"/var/state", "/var/state/jmq-editor"},
      {"relative/state", QDir::homePath() + "/.local/state/jmq-editor"},
      {"", QDir::homePath() + "/.local/state/jmq-editor"},
  };
  for (const Case &c : cases) {
    qputenv("XDG_STATE_HOME", c.value);
    EXPECT_EQ(recoveryDirectory(), c.folder) << c.value;
  }
  qputenv("XDG_STATE_HOME", saved);
}

// ---- The copy of the lines ----------------------------------------------------------------------

// A random editing session on a real editor, taking the snapshots a recovery copy is written
// from now and then. Each snapshot stays the document exactly as it stood when it was taken,
// whatever the editing does afterwards.
TEST(RecoverySnapshot, StaysTheDocumentAsItStoodWhileEditingGoesOn) {
  constexpr EditorCommand kCommands[] = {
      ecChar, ecChar, ecLineBreak, ecLineBreak, ecDeleteChar, ecDeleteLastChar, ecDeleteLine,
      ecInsertLine, ecBlockIndent, ecUp, ecDown, ecPageDown, ecPageUp, ecSelDown, ecSelPageDown,
      ecSelLineEnd, ecNormalSelect, ecColumnSelect, ecLineSelect, ecCopy, ecCut, ecPaste,
      ecPaste, ecUndo, ecRedo, ecEditorTop, ecEditorBottom, ecSelectAll,
  };
  TSynEdit editor;
  EditorModel &model = editor.model();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i) lines.push_back("[K" + std::to_string(i) + "] text " + std::to_string(i));
    model.buffer().setLines(lines);
    model.buffer().setMaxUndo(1000);
    std::vector<std::pair<LineSnapshot, std::vector<std::string>>> taken;
    for (int step = 0; step < 1500; ++step) {
      if (step % 41 == 0) model.setCaretXY({static_cast<int>(rng() % 12) + 1, static_cast<int>(rng() % 130) + 1});
      if (step % 97 == 0) SearchReplace(model).run("1", "\n", ssoReplaceAll); // an update state
      else CommandExecutor(model).execute(kCommands[rng() % std::size(kCommands)], "ab]"[rng() % 3]);
      if (rng() % 50 == 0) taken.emplace_back(model.buffer().snapshot(), linesOf(model.buffer()));
    }
    EXPECT_GT(taken.size(), 10u);
    for (const auto &[snapshot, then] : taken) ASSERT_EQ(linesOf(snapshot), then);
  }
}

// ---- Signals ------------------------------------------------------------------------------------

TEST(ExitSignals, EachSignalArrivesBetweenEvents) {
  std::vector<int> received;
  {
    ExitSignals handlers([&](int signal) { received.push_back(signal); });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      ASSERT_EQ(std::raise(signal), 0);
      EXPECT_TRUE(received.empty()) << "called inside the signal handler";
      for (int i = 0; i < 100 && received.empty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      EXPECT_EQ(received, std::vector<int>{signal});
      received.clear();
    }
  }
  // The handlers before are back: with SIGHUP ignored, raising it does nothing.
  std::signal(SIGHUP, SIG_IGN);
  {
    ExitSignals handlers([&](int signal) { received.push_back(signal); });
  }
  ASSERT_EQ(std::raise(SIGHUP), 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(received.empty());
  std::signal(SIGHUP, SIG_DFL);
}
