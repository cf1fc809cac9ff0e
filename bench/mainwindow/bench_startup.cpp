// Start-up with a large table named on the command line: the time until the window is shown
// with its first screen painted, against the time the document core takes to load the same
// file into lines. Both are measured in the same run, on the same file.
//
// Counters: core_ms (read + parse + all lines), window_ms (window created, file loaded into
// the editor, shown, first paint done) and ratio = window_ms / core_ms (target: at most 2),
// each the best of the runs.

#include "TSynEdit.h"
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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1'000'000;

QString bigTable(const QTemporaryDir &dir) {
  std::vector<std::string> lines;
  lines.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i)
    lines.push_back("[K" + std::to_string(i % 100000) + "] entry text number " + std::to_string(i));
  const std::string image = buildTable(lines);
  const QString path = dir.filePath(QStringLiteral("big.jmq"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(image.data(), static_cast<qint64>(image.size()));
  return path;
}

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
  form.editor->viewport()->installEventFilter(&watch);
  form.show();
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  form.editor->viewport()->removeEventFilter(&watch);
  if (form.model().lineCount() != kEntries) return -1;
  return ms;
}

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
}
BENCHMARK(BM_StartWithMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save of the same million entries through the window: check, build, write.
void BM_SaveMillionEntries(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = bigTable(dir);
  TForm1 form;
  form.openfile(path);
  for (auto _ : state) form.savefile(dir.filePath(QStringLiteral("saved.jmq")));
  state.counters["entries"] = static_cast<double>(form.model().lineCount());
}
BENCHMARK(BM_SaveMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// The check of a million lines that all fail (each name one character too long): a message
// per line reaches the results list, which must stay quick to fill and to show.
void BM_CheckMillionFailingLines(benchmark::State &state) {
  std::vector<std::string> lines(kEntries, "[NINECHARS] text");
  TForm1 form;
  form.show();
  for (auto _ : state) {
    state.PauseTiming();
    form.model().setLines(lines);
    state.ResumeTiming();
    form.checklines();
    QApplication::processEvents();
  }
  state.counters["messages"] = form.errlist->count();
}
BENCHMARK(BM_CheckMillionFailingLines)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("jmq editor"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
