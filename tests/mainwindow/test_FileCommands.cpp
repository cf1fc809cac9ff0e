// Open, Save, Save As, New, Exit, drops and About; the questions that keep edits from being
// lost; the load's live event processing.

#include "WindowFixture.h"

#include "FileNames.h"
#include "ErrorReport.h"
#include "InjectedFileCalls.h"
#include "RQV_dragdrop.h"
#include "RQV_progressbar.h"
#include "SmallTmpfs.h"
#include "TSynEdit.h"
#include "TableWriter.h"
#include "WindowTexts.h"
#include "model/CommandExecutor.h"

#include <QAction>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ctl;

namespace {

std::string table(const std::vector<std::string> &lines) { return buildTable(lines); }

// A table of one entry, built byte by byte: name "B", text "x]y". Its line "[B] x]y" would
// be read back with the name "B] x".
std::string bracketInTextTable() {
  std::string image("TKEY\x0c\0\0\0"
                    "\0\0\0\0"
                    "B\0\0\0\0\0\0\0",
                    20);
  image += std::string("TDAT\x08\0\0\0"
                       "x\0]\0y\0\0\0",
                       16);
  return image;
}

} // namespace

using FileCommands = WindowFixture;
using Choice = TForm1::SaveChoice;

TEST_F(FileCommands, OpenLoadsEntryLinesAndForgetsHistory) {
  openAnswer = writeTable("a.jmq", {"[ONE] first", "[TWO] second"});
  edit();
  saveChangesAnswer = Choice::Discard;
  action("FileOpenItem")->trigger();
  EXPECT_EQ(saveChangesAsked, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"[ONE] first", "[TWO] second"}));
  EXPECT_EQ(form->currentfile(), openAnswer);
  EXPECT_FALSE(model().buffer().modified());
  EXPECT_FALSE(CommandExecutor(model()).canUndo());
  EXPECT_FALSE(model().readOnly());
  EXPECT_EQ(component<TRQV_progressbar>("progressbar")->value(), 0);
}

TEST_F(FileCommands, OpenDoesNothingForCancelOrAMissingName) {
  for (const QString &answer : {QString(), path("nothing.jmq")}) {
    openAnswer = answer;
    action("openbutton")->trigger();
    EXPECT_EQ(lines(), openingText());
    EXPECT_TRUE(form->currentfile().isEmpty());
  }
  EXPECT_EQ(saveChangesAsked, 0);
  EXPECT_TRUE(errorBoxes.isEmpty());
}

// The damage is found as the lines are made: in the first batch, or after a hundred thousand
// lines, and then the lines made so far are dropped.
TEST_F(FileCommands, DamagedFileIsReportedAndChangesNothing) {
  const QString good = writeTable("good.jmq", {"[A] a"});
  form->openfile(good);
  for (const std::size_t entries : {std::size_t{2}, std::size_t{100'000}}) {
    SCOPED_TRACE(entries);
    std::vector<std::string> entryLines;
    for (std::size_t i = 0; i < entries; ++i) entryLines.push_back("[K" + std::to_string(i % 1000) + "] text");
    std::string image = table(entryLines);
    // The last entry's text offset (after the 8-byte header, 12 bytes a record) points far
    // beyond the text data.
    image.replace(8 + 12 * (entries - 1), 4, "\xF0\xFF\xFF\xFF", 4);
    openAnswer = writeBytes("bad.jmq", image);
    errorBoxes.clear();
    action("FileOpenItem")->trigger();
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_TRUE(errorBoxes[0].contains("bad.jmq")) << errorBoxes[0].toStdString();
    EXPECT_TRUE(errorBoxes[0].contains(QString("entry %1:").arg(entries - 1))) << errorBoxes[0].toStdString();
    EXPECT_EQ(lines(), std::vector<std::string>{"[A] a"});
    EXPECT_FALSE(model().buffer().modified());
    EXPECT_FALSE(model().readOnly());
    EXPECT_EQ(form->currentfile(), good);
    EXPECT_FALSE(form->loading());
    EXPECT_TRUE(action("FileOpenItem")->isEnabled());
  }
}

// Opens a named pipe for writing as soon as anybody reads it, and closes it again: a window that
// wrongly waited on the pipe then reads its end instead of hanging the test, and fails it.
class PipeUnblocker {
public:
  explicit PipeUnblocker(const QString &fifo)
      : m_thread([this, name = QFile::encodeName(fifo)] {
          while (!m_stop) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~PipeUnblocker() {
    m_stop = true;
    m_thread.join();
  }

private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST_F(FileCommands, OnlyRegularFilesAreOpenedWhicheverRoadTheyComeBy) {
  const QString good = writeTable("good.jmq", {"[A] a"});
  form->openfile(good);
  const QString fifo = path("pipe.jmq");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  PipeUnblocker unblocker(fifo);
  const std::pair<const char *, std::function<void(const QString &)>> roads[] = {
      {"openfile", [this](const QString &name) { form->openfile(name); }},
      {"command line", [this](const QString &name) { form->FormCreate({"jmq-editor", name}); }},
      {"Open dialog",
       [this](const QString &name) {
         openAnswer = name;
         action("FileOpenItem")->trigger();
       }},
      // The drop receiver passes on regular files only, but a name can stop naming one
      // between the drop and the load.
      {"drop",
       [this](const QString &name) {
         component<TRQV_dragdrop>("RQV_dragdrop1")->onfilesdropped(1, {name});
       }},
  };
  for (const QString &name : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
    for (const auto &road : roads) {
      SCOPED_TRACE(name.toStdString() + " by " + road.first);
      errorBoxes.clear();
      guarded(form.get(), [&] { road.second(name); });
      EXPECT_EQ(errorBoxes, QStringList{"Cannot open file " + name + "\nNot a regular file."});
      EXPECT_EQ(lines(), std::vector<std::string>{"[A] a"});
      EXPECT_EQ(form->currentfile(), good);
      EXPECT_TRUE(action("FileOpenItem")->isEnabled());
    }
  }
}

TEST_F(FileCommands, ALoadThatRunsOutOfMemorySaysSoAndLeavesTheEditorAsItWas) {
  const QString good = writeTable("good.jmq", {"[A] a"});
  form->openfile(good);
  edit("x");
  const std::vector<std::string> before = lines();
  openAnswer = writeTable("big.jmq", {"[B] b", "[C] c"});
  saveChangesAnswer = Choice::Discard;
  {
    // Memory runs out when the table's bytes are read in.
    InjectedFileCalls injected;
    injected.calls().pread = [](int fd, void *to, std::size_t count, off_t offset) -> ssize_t {
      if (count > 8) throw std::bad_alloc();
      return ::pread(fd, to, count, offset);
    };
    action("FileOpenItem")->trigger();
  }
  EXPECT_EQ(errorBoxes, QStringList{"not enough memory to open " + openAnswer + "."});
  EXPECT_EQ(lines(), before);
  EXPECT_TRUE(model().buffer().modified());
  EXPECT_EQ(form->currentfile(), good);
  EXPECT_FALSE(form->loading());
  EXPECT_FALSE(model().readOnly());
  EXPECT_TRUE(action("FileOpenItem")->isEnabled());
}

TEST_F(FileCommands, LoadWarnsOnceAboutEntriesASaveWouldChange) {
  form->openfile(writeBytes("w.jmq", bracketInTextTable()));
  EXPECT_EQ(lines(), std::vector<std::string>{"[B] x]y"});
  ASSERT_EQ(warningsShown.size(), 1);
  EXPECT_TRUE(warningsShown[0].contains("entry 0")) << warningsShown[0].toStdString();
  form->openfile(writeTable("clean.jmq", {"[A] plain"}));
  EXPECT_EQ(warningsShown.size(), 1);
  // Name "C", text "x" cut by the unit 0x0A00 with "y" after it.
  form->openfile(writeBytes("cut.jmq", std::string("TKEY\x0c\0\0\0\0\0\0\0C\0\0\0\0\0\0\0"
                                                   "TDAT\x08\0\0\0x\0\0\x0Ay\0\0\0",
                                                   36)));
  EXPECT_EQ(lines(), std::vector<std::string>{"[C] x"});
  ASSERT_EQ(warningsShown.size(), 2);
  EXPECT_TRUE(warningsShown[1].contains("entry 0: its text is cut at the unit 0x0A00")) << warningsShown[1].toStdString();
}

TEST_F(FileCommands, SaveWithoutCurrentFileAsksForAName) {
  model().buffer().setLines({"[A] ab", "[B] c"});
  saveAnswer = path("new.txt");
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveAsked, 1);
  EXPECT_EQ(form->currentfile(), path("new.jmq"));
  EXPECT_EQ(readBytes(path("new.jmq")), buildTable(lines()));
  EXPECT_EQ(readBytes(path("new.jmq")).size(), 50u);
  EXPECT_FALSE(model().buffer().modified());

  // The current file now exists: Save writes it again without a dialog.
  edit("[C] d\n");
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveAsked, 1);
  EXPECT_EQ(readBytes(path("new.jmq")), buildTable(lines()));
}

TEST_F(FileCommands, FailingCheckWritesNothingAndAsksNothing) {
  const QString file = writeTable("keep.jmq", {"[A] a"});
  form->openfile(file);
  model().buffer().setLines({"[ABCDEFGHI] nine", "[B] b"});
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveAsked, 0);
  EXPECT_TRUE(component<QWidget>("erroroutput")->isVisibleTo(form.get()));
  EXPECT_EQ(messages(), QStringList{"key name length exceeds 8 chars, line number: 0"});
  EXPECT_EQ(readBytes(file), table({"[A] a"}));
  EXPECT_FALSE(model().readOnly());
}

TEST_F(FileCommands, SaveOfADeletedCurrentFileTurnsIntoSaveAs) {
  const QString file = writeTable("gone.jmq", {"[A] a"});
  form->openfile(file);
  QFile::remove(file);
  saveAnswer = QString(); // the dialog is cancelled
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveAsked, 1);
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FileCommands, ForcedExtensionAsksBeforeReplacingAnotherFile) {
  const QString other = writeTable("notes.jmq", {"[OLD] old"});
  form->openfile(writeTable("notes.txt", {"[NEW] new"}));
  overwriteAnswer = TForm1::OverwriteAnswer::Keep;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(overwriteAsked, QStringList{other});
  EXPECT_EQ(readBytes(other), table({"[OLD] old"}));
  EXPECT_EQ(form->currentfile(), path("notes.txt"));

  overwriteAnswer = TForm1::OverwriteAnswer::Replace;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(readBytes(other), table({"[NEW] new"}));
  EXPECT_EQ(form->currentfile(), other);
  // Saving the current file again asks nothing.
  action("FileSaveItem")->trigger();
  EXPECT_EQ(overwriteAsked.size(), 2);
}

TEST_F(FileCommands, UnwritableFileIsReportedAndKeepsTheCurrentFile) {
  model().buffer().setLines({"[A] a"});
  edit("x");
  saveAnswer = path("no/such/folder/x.jmq");
  action("FileSaveAsItem")->trigger();
  ASSERT_EQ(errorBoxes.size(), 1);
  EXPECT_TRUE(errorBoxes[0].startsWith("Cannot create file ")) << errorBoxes[0].toStdString();
  EXPECT_TRUE(form->currentfile().isEmpty());
  EXPECT_TRUE(model().buffer().modified());
}

TEST_F(FileCommands, SaveOntoAFullDiskSaysWhyAndKeepsTheTableAndTheEdits) {
  SmallTmpfs disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
  const QString file = QString::fromStdString(disk.path("t.jmq"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(table({"[A] a"}).data(), static_cast<qint64>(table({"[A] a"}).size()));
  }
  form->openfile(file);
  std::vector<std::string> many;
  for (int i = 0; i < 400; ++i) many.push_back("[K" + std::to_string(i) + "] a text of some length");
  model().buffer().setLines(many);
  edit("x");
  ASSERT_TRUE(disk.fillLeaving(4096));
  action("FileSaveItem")->trigger();
  EXPECT_EQ(errorBoxes, QStringList{"Cannot create file " + file + "\nNo space left on device."});
  EXPECT_EQ(readBytes(file), table({"[A] a"}));
  EXPECT_EQ(form->currentfile(), file);
  EXPECT_TRUE(model().buffer().modified());
  // The edits are still unsaved, so leaving asks first.
  saveChangesAnswer = Choice::Cancel;
  action("FileExitItem")->trigger();
  EXPECT_EQ(saveChangesAsked, 1);
}

TEST_F(FileCommands, SaveWhereANamedPipeStandsIsRefusedWithoutBlocking) {
  const QString file = writeTable("t.jmq", {"[A] a"});
  form->openfile(file);
  edit("x");
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
  // A reader waits on the pipe, so that a save that wrongly wrote into it could not hang the test.
  const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The pipe took the table's place behind the window's back; a save refuses a target that is
  // not a regular file before it would ask whether to replace the other version.
  overwriteChangedAnswer = TForm1::OverwriteAnswer::Replace;
  action("FileSaveItem")->trigger();
  EXPECT_EQ(overwriteChangedAsked, QStringList{});
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing went down the pipe";
  ::close(reader);
  EXPECT_EQ(errorBoxes, QStringList{"Cannot create file " + file + "\nNot a regular file."});
  EXPECT_EQ(saveAsked, 0);
  EXPECT_TRUE(model().buffer().modified());
}

TEST_F(FileCommands, ModifiedDocumentIsNeverDroppedSilently) {
  const QString next = writeTable("next.jmq", {"[N] n"});
  struct Case {
    const char *what;
    Choice answer;
    QString saveAs; // the Save dialog's answer when saving is chosen
    bool replaced;
  } cases[] = {
      {"cancel", Choice::Cancel, {}, false},
      {"save, dialog cancelled", Choice::Save, {}, false},
      {"save, check fails", Choice::Save, path("s.jmq"), false},
      {"discard", Choice::Discard, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    model().buffer().setLines({"[A] a"});
    // An empty line makes the check fail; a typed character keeps it passing.
    if (c.saveAs.isEmpty())
      edit("x");
    else
      CommandExecutor(model()).execute(ecLineBreak);
    saveChangesAnswer = c.answer;
    saveAnswer = c.saveAs;
    const auto before = lines();
    dropFiles({next});
    EXPECT_EQ(lines() == before, !c.replaced);
    EXPECT_EQ(model().buffer().modified(), !c.replaced);
  }
  EXPECT_FALSE(QFile::exists(path("s.jmq")));
}

TEST_F(FileCommands, SaveChosenBeforeReplacingWritesFirst) {
  form->openfile(writeTable("mine.jmq", {"[A] a"}));
  edit("b");
  saveChangesAnswer = Choice::Save;
  action("FileNewItem")->trigger();
  EXPECT_EQ(readBytes(path("mine.jmq")), table({"b[A] a"}));
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(form->currentfile().isEmpty());
  EXPECT_FALSE(model().buffer().modified());
}

TEST_F(FileCommands, SavefileSaysWhatBecameOfTheSave) {
  using Result = TForm1::SaveResult;
  const QString other = writeTable("notes.jmq", {"[OLD] old"});
  form->openfile(writeTable("notes.txt", {"[NEW] new"}));
  overwriteAnswer = TForm1::OverwriteAnswer::Keep;
  EXPECT_EQ(form->savefile(path("notes.txt")), Result::Cancelled) << "declined to replace notes.jmq";
  const QString mine = writeTable("mine.jmq", {"[A] a"});
  form->openfile(mine);
  edit("x");
  writeTable("mine.jmq", {"[A] theirs"});
  overwriteChangedAnswer = TForm1::OverwriteAnswer::Keep;
  EXPECT_EQ(form->savefile(mine), Result::Cancelled) << "kept the other program's version";
  model().buffer().setLines({"[ABCDEFGHI] nine"});
  EXPECT_EQ(form->savefile(mine), Result::CheckFailed);
  model().buffer().setLines({"[A] a"});
  overwriteChangedAnswer = TForm1::OverwriteAnswer::Replace;
  EXPECT_EQ(form->savefile(mine), Result::Written);
  EXPECT_EQ(readBytes(mine), table({"[A] a"}));
  EXPECT_EQ(readBytes(other), table({"[OLD] old"}));
}

// Save chosen at the question lets the command go on only when the file was written, however
// the document looks afterwards: here it is back at its saved text by the time the Save dialog
// is cancelled, and still nothing is replaced.
TEST_F(FileCommands, ACommandGoesOnOnlyWhenTheSaveChosenWroteTheFile) {
  const QString next = writeTable("next.jmq", {"[N] n"});
  openAnswer = next;
  const std::pair<const char *, std::function<void()>> commands[] = {
      {"New", [this] { action("FileNewItem")->trigger(); }},
      {"Open", [this] { action("FileOpenItem")->trigger(); }},
      {"drop", [&] { dropFiles({next}); }},
      {"Exit", [this] { action("FileExitItem")->trigger(); }},
      {"end of the session", [this] { EXPECT_FALSE(form->commitData(TForm1::SessionEnd::MayAsk)); }},
  };
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  saveChangesAnswer = Choice::Save;
  form->prompts.chooseSaveFile = [this](const QString &) {
    CommandExecutor(model()).undo();
    EXPECT_FALSE(model().buffer().modified());
    return QString();
  };
  for (const auto &[what, command] : commands) {
    SCOPED_TRACE(what);
    model().buffer().setLines({"[A] a"});
    edit("x");
    saveChangesAsked = 0;
    command();
    EXPECT_EQ(saveChangesAsked, 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"[A] a"});
    EXPECT_TRUE(form->currentfile().isEmpty());
    EXPECT_TRUE(form->isVisible());
  }
}

TEST_F(FileCommands, CloseAsksAndCancelKeepsTheWindow) {
  form->show();
  edit();
  saveChangesAnswer = Choice::Cancel;
  action("FileExitItem")->trigger();
  EXPECT_TRUE(form->isVisible());
  saveChangesAnswer = Choice::Discard;
  action("FileExitItem")->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(saveChangesAsked, 2);
}

TEST_F(FileCommands, FilesDroppedOnTheEditorOpenTheFirstExistingOne) {
  const QString first = writeTable("1.jmq", {"[ONE] 1"});
  const QString second = writeTable("2.jmq", {"[TWO] 2"});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  dropFiles({dir.path(), first, second});
  EXPECT_EQ(form->currentfile(), first);
  EXPECT_EQ(lines(), std::vector<std::string>{"[ONE] 1"});
}

// Names are bytes to the system; these are not UTF-8 (Latin-1 "café", and two bytes that
// never occur in UTF-8). They reach the window through the command line and a drop, and a
// Save writes the same file, never one whose name lost the bytes.
TEST_F(FileCommands, FileNamesThatAreNotUtf8OpenAndSaveUnderTheirOwnBytes) {
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  const QByteArray latin1 = folder + "caf\xE9.jmq";
  const QByteArray stray = folder + "\xFF\xFE.jmq";
  auto writeRaw = [](const QByteArray &name, const std::string &bytes) {
    std::ofstream(name.constData(), std::ios::binary) << bytes;
  };
  auto readRaw = [](const QByteArray &name) {
    std::ifstream in(name.constData(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  writeRaw(latin1, table({"[CAFE] one"}));
  writeRaw(stray, table({"[STRAY] two"}));

  form->FormCreate({"jmq-editor", filenames::fromBytes(latin1)});
  EXPECT_EQ(lines(), std::vector<std::string>{"[CAFE] one"});
  edit("x");
  action("FileSaveItem")->trigger();
  EXPECT_EQ(saveAsked, 0) << "the current file exists under its bytes";
  EXPECT_EQ(readRaw(latin1), table({"x[CAFE] one"}));

  // The desktop's drop names the file by its percent-encoded bytes.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QMimeData data;
  data.setData("text/uri-list", "file://" + stray.toPercentEncoding("/") + "\r\n");
  dropOnEditor(data);
  EXPECT_EQ(lines(), std::vector<std::string>{"[STRAY] two"});
  EXPECT_EQ(filenames::toBytes(form->currentfile()), stray);

  std::vector<std::string> names;
  DIR *listing = opendir(folder.constData());
  ASSERT_NE(listing, nullptr);
  while (const dirent *entry = readdir(listing))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  closedir(listing);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xE9.jmq", "\xFF\xFE.jmq"}))
      << "no file appeared under a mangled name";
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
  // QTemporaryDir cannot remove what QDir does not list.
  for (const QByteArray &name : {latin1, stray}) ::unlink(name.constData());
}

TEST_F(FileCommands, LoadKeepsTheWindowLiveButRefusesFileCommands) {
  std::vector<std::string> big;
  for (int i = 0; i < 600000; ++i) big.push_back("[K" + std::to_string(i % 1000) + "] text");
  const QString file = writeTable("big.jmq", big);
  const QString other = writeTable("other.jmq", {"[O] o"});
  openAnswer = other;

  QAction *open = action("FileOpenItem");
  QAction *save = action("FileSaveItem");
  const QAction *fileCommands[] = {open, save, action("FileSaveAsItem"), action("FileNewItem"),
                                   action("openbutton")};
  auto *dropReceiver = component<TRQV_dragdrop>("RQV_dragdrop1");
  auto *progressbar = component<TRQV_progressbar>("progressbar");
  int ticks = 0, progressSeen = 0;
  bool sawLoading = false, commandsDisabled = false, readOnly = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!form->loading()) return;
    // The first look takes long, so the load counts as a long one and shows its progress.
    if (++ticks == 1) QThread::msleep(350);
    progressSeen = std::max(progressSeen, progressbar->value());
    sawLoading = true;
    commandsDisabled = !dropReceiver->active() &&
                       std::none_of(std::begin(fileCommands), std::end(fileCommands),
                                    [](const QAction *command) { return command->isEnabled(); });
    readOnly = model().readOnly();
    // Commands arriving now must not start a second load or a save.
    open->trigger();
    dropReceiver->onfilesdropped(1, {other});
    save->trigger();
  });
  probe.start();
  form->openfile(file);
  probe.stop();

  ASSERT_TRUE(sawLoading) << "no events were processed during the load";
  EXPECT_TRUE(commandsDisabled);
  EXPECT_TRUE(readOnly);
  EXPECT_GT(progressSeen, 0);
  EXPECT_EQ(openAsked, 0);
  EXPECT_EQ(saveAsked, 0);
  EXPECT_EQ(lines().size(), big.size());
  EXPECT_EQ(form->currentfile(), file);
  EXPECT_FALSE(model().readOnly());
  EXPECT_TRUE(open->isEnabled());
  EXPECT_TRUE(dropReceiver->active());
  EXPECT_EQ(progressbar->value(), 0);
}

TEST_F(FileCommands, CloseDuringALoadClosesWhenItEnds) {
  std::vector<std::string> big(600000, "[K] text");
  const QString file = writeTable("big.jmq", big);
  form->show();
  QTimer::singleShot(0, form.get(), [this] { form->close(); });
  form->openfile(file);
  EXPECT_EQ(lines().size(), big.size());
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FileCommands, AboutShowsItsLines) {
  action("HelpAboutItem")->trigger();
  ASSERT_EQ(aboutShown.size(), 1);
  const QStringList about = aboutShown[0].split('\n');
  ASSERT_EQ(about.size(), 14); // twelve lines, then two line breaks
  EXPECT_EQ(about[0], "Velkmar Jmq editor 2.0");
  EXPECT_EQ(about[3], "Build: 10.5.2003");
  EXPECT_EQ(about[5], "use on your own responsibility !");
  EXPECT_TRUE(about[7].startsWith("mail bugs to "));
  EXPECT_TRUE(about[8].startsWith("visit ") && about[8].endsWith(" for updates"));
  EXPECT_TRUE(about[10].contains("Qt"));
  EXPECT_TRUE(about[12].isEmpty() && about[13].isEmpty());
}

TEST_F(FileCommands, ContentsOpensAHelpWindow) {
  form->show();
  action("HelpContentsItem")->trigger();
  auto *help = form->findChild<QWidget *>("helpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
}

// The question before edits are given up names the table whose edits they are.
TEST_F(FileCommands, TheQuestionNamesTheTable) {
  saveChangesAnswer = Choice::Cancel;
  edit();
  action("FileNewItem")->trigger();
  form->openfile(writeTable("menu.jmq", {"[A] a"}));
  edit();
  action("FileExitItem")->trigger();
  EXPECT_EQ(saveChangesDocuments, QStringList({"", path("menu.jmq")}));
  EXPECT_EQ(saveChangesQuestion(""), "Save the changes to the unnamed document?");
  EXPECT_EQ(saveChangesQuestion(path("menu.jmq")), "Save the changes to menu.jmq?");
}
