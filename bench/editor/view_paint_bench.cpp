// The editor's view with 100 lines in the document and with 1,000,000, at the middle: painting
// one full screen (800 x 600 pixels, about 40 entry lines with a selection across them), and
// editing while a screen reader listens. Both must cost the same whatever the length of the
// document: the ratios are printed at the end.
#include "EditorAccessible.h"
#include "TSynEdit.h"
#include "model/CommandExecutor.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace ctl;

namespace {

std::vector<std::string> entryLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  // Every line has the same length, so that both documents put the same text on the screen.
  char line[96];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "[K%06d] Text of entry number %07d\twith a tab and caf\xE9 au lait", i, i);
    lines.emplace_back(line);
  }
  return lines;
}

void BM_PaintScreen(benchmark::State &state) {
  const int lineCount = static_cast<int>(state.range(0));
  TSynEdit editor;
  editor.resize(800, 600);
  editor.show();
  QApplication::processEvents();
  EditorModel &model = editor.model();
  model.buffer().setLines(entryLines(lineCount));
  const int top = std::max(1, (lineCount - model.linesInWindow()) / 2);
  model.setTopLine(top);
  model.setSelection({5, top + 3}, {20, top + 20});
  QApplication::processEvents();

  QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    editor.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines_in_view"] = model.linesInWindow();
}
BENCHMARK(BM_PaintScreen)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

std::size_t g_heard = 0;
void hear(QAccessibleEvent *) { ++g_heard; }

// What a screen reader asks and hears while the user types in the middle of the document: a
// character typed and taken back, the caret moved over it, and the caret's line read each time.
void BM_EditWhileAScreenReaderListens(benchmark::State &state) {
  const int lineCount = static_cast<int>(state.range(0));
  TSynEdit editor;
  editor.resize(800, 600);
  EditorModel &model = editor.model();
  model.buffer().setLines(entryLines(lineCount));
  EditorAccessibility::setListener(hear);
  QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
  model.setCaretXY({12, lineCount / 2});
  int start = 0;
  int end = 0;
  text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
  for (auto _ : state) {
    CommandExecutor(model).execute(ecChar, 'x');
    benchmark::DoNotOptimize(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end));
    CommandExecutor(model).execute(ecLeft);
    CommandExecutor(model).execute(ecDeleteChar);
    CommandExecutor(model).execute(ecDown);
    CommandExecutor(model).execute(ecUp);
    benchmark::DoNotOptimize(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end));
  }
  EditorAccessibility::setListener(nullptr);
  state.counters["events"] = benchmark::Counter(double(g_heard), benchmark::Counter::kAvgIterations);
  g_heard = 0;
}
BENCHMARK(BM_EditWhileAScreenReaderListens)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The console report, keeping each benchmark's time per iteration for the ratio: the median when
// the runs are repeated, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        singles[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string &name) const {
    if (auto it = medians.find(name); it != medians.end()) return it->second;
    if (auto it = singles.find(name); it != singles.end()) return it->second;
    return 0;
  }

private:
  std::map<std::string, double> medians;
  std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char *what : {"BM_PaintScreen", "BM_EditWhileAScreenReaderListens"}) {
    const double small = reporter.time(std::string(what) + "/100");
    const double large = reporter.time(std::string(what) + "/1000000");
    if (small <= 0 || large <= 0) continue;
    const double ratio = large / small;
    std::printf("%s: 1,000,000 lines / 100 lines = %.2f (target <= 2.00) %s\n", what, ratio,
                ratio <= 2.0 ? "ok" : "TOO SLOW");
  }
  benchmark::Shutdown();
  return 0;
}
