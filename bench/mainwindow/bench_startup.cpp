// Start-up with a large table named on the command line: the time until the window is shown
// with its first screen painted, against the time the document core takes to load the same
// file into lines. Both are measured in the same run, on the same file.
//
// Counters: core_ms (read + parse + all lines), window_ms (window created, file loaded into
// the editor, shown, first paint done) and ratio = window_ms / core_ms (target: at most 2),
// each the best of the runs.
//
// The guess of a table's code page on open, measured on a 1,000,000-entry table of Cyrillic
// texts in windows-1251: the time it adds to the window's load (target: at most 5%).
//
// After the benchmarks, the window's memory: the program runs itself again as a child process
// that opens a table in the window, waits for the first paint and reports its resident and
// peak memory, and once more with an empty window as the baseline. Measured for the
// 1,000,000-entry table (resident memory after the load: at most the empty window's plus 1.5x
// the text bytes) and for a 10,000,000-entry table generated here (peak memory: at most the
// empty window's plus 3x the text bytes).

#include "AtomicWrite.h"
#include "CodePageGuess.h"
#include "TSynEdit.h"
#include "LineSource.h"
#include "TableFile.h"
#include "TableWriter.h"
#include "Unit1.h"
#include "model/EditorModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1'000'000;
constexpr std::size_t kHugeEntries = 10'000'000;

// The window's components, found by their names.
TSynEdit &editorOf(const TForm1 &form) { return *form.findChild<TSynEdit *>(QStringLiteral("editor")); }

// The lines of the generated tables, made as they are read: a table of ten million lines is
// built without holding them all as strings.
class GeneratedLines final : public LineSource {
public:
  enum class Script { Latin, Cyrillic };
  explicit GeneratedLines(std::size_t count, Script script = Script::Latin) : m_count(count), m_script(script) {}
  std::size_t size() const override { return m_count; }
  void read(std::size_t first, std::span<std::string_view> out) const override {
    m_batch.resize(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = m_batch[i] = text(first + i);
  }
  std::string text(std::size_t i) const {
    // "Запись номер" (entry number) in windows-1251.
    return m_script == Script::Latin ? line(i)
                                     : "[K" + std::to_string(i % 100000) + "] \xC7\xE0\xEF\xE8\xF1\xFC "
                                       "\xED\xEE\xEC\xE5\xF0 " + std::to_string(i);
  }
  static std::string line(std::size_t i) {
    return "[K" + std::to_string(i % 100000) + "] entry text number " + std::to_string(i);
  }
  // The bytes of all lines together: the text the memory targets are set against.
  std::uint64_t textBytes() const {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < m_count; ++i) bytes += line(i).size();
    return bytes;
  }

private:
  std::size_t m_count;
  Script m_script;
  mutable std::vector<std::string> m_batch;
};

QString writeTable(const QTemporaryDir &dir, const QString &name, std::size_t entries,
                   GeneratedLines::Script script = GeneratedLines::Script::Latin) {
  const std::string image = buildTable(GeneratedLines(entries, script));
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  if (file.write(image.data(), static_cast<qint64>(image.size())) != static_cast<qint64>(image.size())) return {};
  return path;
}

QString bigTable(const QTemporaryDir &dir) { return writeTable(dir, QStringLiteral("big.jmq"), kEntries); }

// Notes when a widget has been painted.
class PaintWatch : public QObject {
public:
  bool painted = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

double coreLoadMs(const QString &path) {
  QElapsedTimer timer;
  timer.start();
  // Read the way the window reads it: a copy of the table from a regular file.
  const TableFile table(InputFile::open(QFile::encodeName(path).toStdString(), InputKinds::RegularFilesOnly),
                        Reading::Copy);
  std::vector<std::string> lines = table.reader().lines();
  benchmark::DoNotOptimize(lines.data());
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// -1 when the window did not end up holding every entry.
double windowStartMs(const QString &path) {
  QElapsedTimer timer;
  timer.start();
  TForm1 form;
  form.FormCreate({QStringLiteral("jmq-editor"), path});
  PaintWatch watch;
  TSynEdit &editor = editorOf(form);
  editor.viewport()->installEventFilter(&watch);
  form.show();
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  editor.viewport()->removeEventFilter(&watch);
  if (editor.model().buffer().count() != kEntries) return -1;
  return ms;
}

// The best times of the last run of BM_StartWithMillionEntries, for the line after the
// benchmarks: -1 until it ran.
double g_coreMs = -1, g_windowMs = -1;

void BM_StartWithMillionEntries(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = bigTable(dir);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the table");
    return;
  }
  // The best of the runs for each, so that a cold first run weighs on neither.
  double core = 1e300, window = 1e300;
  for (auto _ : state) {
    core = std::min(core, coreLoadMs(path));
    const double ms = windowStartMs(path);
    if (ms < 0) {
      state.SkipWithError("the window does not hold every entry");
      return;
    }
    window = std::min(window, ms);
  }
  state.counters["entries"] = kEntries;
  state.counters["core_ms"] = core;
  state.counters["window_ms"] = window;
  state.counters["ratio"] = window / core;
  g_coreMs = core;
  g_windowMs = window;
}
BENCHMARK(BM_StartWithMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save of the same million entries through the window (check, build, write), against writing
// the bytes it wrote with the same steps (a temporary flushed to the disk, renamed over the
// file), in alternate rounds. Counters: save_ms, write_ms (medians) and ratio.
void BM_SaveMillionEntries(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = bigTable(dir);
  TForm1 form;
  form.openfile(path);
  const QString saved = dir.filePath(QStringLiteral("saved.jmq"));
  const std::string written = QFile::encodeName(dir.filePath(QStringLiteral("written.jmq"))).toStdString();
  std::string image;
  std::vector<double> save, write;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (form.savefile(saved) != TForm1::SaveResult::Written) {
      state.SkipWithError("the save did not write the table");
      return;
    }
    save.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (image.empty()) {
      QFile file(saved);
      if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the saved table");
        return;
      }
      image = file.readAll().toStdString();
    }
    timer.restart();
    writeFileAtomically(written, image, SpecialTarget::Refuse);
    write.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["entries"] = static_cast<double>(editorOf(form).model().buffer().count());
  state.counters["save_ms"] = median(save);
  state.counters["write_ms"] = median(write);
  state.counters["ratio"] = median(save) / median(write);
}
BENCHMARK(BM_SaveMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(7);

// The check of a million lines that all fail (each name one character too long): a message
// per line reaches the results list, which must stay quick to fill and to show.
void BM_CheckMillionFailingLines(benchmark::State &state) {
  std::vector<std::string> lines(kEntries, "[NINECHARS] text");
  TForm1 form;
  form.show();
  for (auto _ : state) {
    state.PauseTiming();
    editorOf(form).model().buffer().setLines(lines);
    state.ResumeTiming();
    form.checklines();
    QApplication::processEvents();
  }
  state.counters["messages"] = form.findChild<QListWidget *>(QStringLiteral("errlist"))->count();
}
BENCHMARK(BM_CheckMillionFailingLines)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- The guess of the code page -------------------------------------------------------------

// The best of three loads of a Cyrillic table into the window, against the guess that the load
// makes of its code page, which reads a sample of the loaded lines.
void reportCodePageGuess() {
  QTemporaryDir dir;
  const QString path = writeTable(dir, QStringLiteral("cyrillic.jmq"), kEntries, GeneratedLines::Script::Cyrillic);
  double loadMs = 1e300, guessMs = 1e300;
  bool guessedRight = true;
  for (int run = 0; run < 3; ++run) {
    TForm1 form;
    QElapsedTimer timer;
    timer.start();
    form.openfile(path);
    loadMs = std::min(loadMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    const LineBuffer &lines = editorOf(form).model().buffer();
    timer.restart();
    const codepage::Guess guessed =
        codepage::guess(codepage::sampleLines(static_cast<std::size_t>(lines.count()), [&](std::size_t i) {
          return lines.line(static_cast<int>(i));
        }));
    guessMs = std::min(guessMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    guessedRight = guessedRight && guessed.sure() && guessed.page == codepage::Id::Windows1251 &&
                   editorOf(form).model().codePage().id() == codepage::Id::Windows1251;
  }
  const double share = guessMs / (loadMs - guessMs);
  const bool ok = guessedRight && share <= 0.05;
  std::printf("\nload of 1,000,000 Cyrillic entries %.1f ms, of which the code page guess %.2f ms: "
              "%.2f%% of the load without it (limit 5%%, guessed %s) %s\n",
              loadMs, guessMs, 100 * share, guessedRight ? "windows-1251" : "wrong", ok ? "ok" : "OVER");
}

// ---- The window's memory, measured in child processes ---------------------------------------

constexpr const char *kMemoryChild = "--window-memory";

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long statusKb(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

// The child: a window with the table (or empty), shown and painted; prints
// "<resident KiB> <peak KiB> <lines>".
int windowMemoryChild(const QString &path) {
  TForm1 form;
  if (!path.isEmpty()) form.FormCreate({QStringLiteral("jmq-editor"), path});
  PaintWatch watch;
  editorOf(form).viewport()->installEventFilter(&watch);
  form.show();
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QApplication::processEvents();
  std::printf("%ld %ld %d\n", statusKb("VmRSS:"), statusKb("VmHWM:"), editorOf(form).model().buffer().count());
  return 0;
}

struct WindowMemory {
  double residentMb = -1;
  double peakMb = -1;
  int lines = -1;
};

WindowMemory measureWindow(const QString &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMemoryChild), path});
  WindowMemory memory;
  if (!child.waitForFinished(-1) || child.exitCode() != 0) return memory;
  const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
  if (figures.size() != 3) return memory;
  memory.residentMb = figures[0].toDouble() / 1024;
  memory.peakMb = figures[1].toDouble() / 1024;
  memory.lines = figures[2].toInt();
  return memory;
}

void reportWindowMemory() {
  QTemporaryDir dir;
  const WindowMemory empty = measureWindow(QString());
  if (empty.residentMb <= 0) std::printf("\nthe empty window could not be measured\n");
  const auto report = [&](std::size_t entries, const char *what, bool peak, double limitFactor) {
    const GeneratedLines lines(entries);
    const double textMb = static_cast<double>(lines.textBytes()) / (1024 * 1024);
    const QString path = writeTable(dir, QStringLiteral("table%1.jmq").arg(entries), entries);
    const WindowMemory loaded = measureWindow(path);
    QFile::remove(path);
    const double base = peak ? empty.peakMb : empty.residentMb;
    const double used = (peak ? loaded.peakMb : loaded.residentMb) - base;
    const bool ok = loaded.lines == static_cast<int>(entries) && used <= limitFactor * textMb;
    std::printf("%-44s +%7.1f MB over the empty window (%7.1f MB), text %7.1f MB: %4.2fx (limit %.1fx) %s\n", what,
                used, base, textMb, used / textMb, limitFactor, ok ? "ok" : "OVER");
  };
  std::printf("\nThe window's memory (child processes, first paint done):\n");
  report(kEntries, "resident after loading 1,000,000 entries", false, 1.5);
  report(kHugeEntries, "peak while opening 10,000,000 entries", true, 3.0);
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("jmq editor"));
  if (argc >= 2 && std::strcmp(argv[1], kMemoryChild) == 0)
    return windowMemoryChild(argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_coreMs > 0)
    std::printf("\nthe window's open of 1,000,000 entries %.1f ms / the core's load %.1f ms: %.2fx (limit 2x) %s\n",
                g_windowMs, g_coreMs, g_windowMs / g_coreMs, g_windowMs <= 2 * g_coreMs ? "ok" : "OVER");
  reportCodePageGuess();
  reportWindowMemory();
  return 0;
}
