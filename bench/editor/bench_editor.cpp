// The editor model on documents of 100 to 1,000,000 entry lines. Each figure is set
// against a baseline in the same run: editing and caret moves on a small document, and
// building the same std::vector<std::string> for loading. The ratios print at the end, with
// the time a line insertion or removal takes in a million lines.
#include "CommandExecutor.h"
#include "EditorModel.h"
#include "SearchReplace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace ctl;

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 1'000'000;

// Entry lines of about 25 characters, each holding one "#".
const std::vector<std::string> &source() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    v.reserve(kLarge);
    for (int i = 0; i < kLarge; ++i) v.push_back("[K" + std::to_string(i) + "] text of entry #" + std::to_string(i % 97));
    return v;
  }();
  return lines;
}

std::vector<std::string> firstLines(int count) {
  return {source().begin(), source().begin() + count};
}

// A model of `count` lines with the caret in the middle of the text and a 40-line window.
void prepare(EditorModel &model, int count) {
  model.buffer().setLines(firstLines(count));
  model.setLinesInWindow(40);
  model.setCaretXY({8, count / 2});
}

void BM_TypeChar(benchmark::State &state) {
  EditorModel model;
  prepare(model, static_cast<int>(state.range(0)));
  // One typed character and its BkSp: the line returns to its length every iteration.
  for (auto _ : state) {
    CommandExecutor(model).execute(ecChar, 'x');
    CommandExecutor(model).execute(ecDeleteLastChar);
  }
  benchmark::DoNotOptimize(model.buffer().count());
}
BENCHMARK(BM_TypeChar)->Arg(kSmall)->Arg(kLarge);

void BM_MoveCaret(benchmark::State &state) {
  EditorModel model;
  prepare(model, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CommandExecutor(model).execute(ecDown);
    CommandExecutor(model).execute(ecRight);
    CommandExecutor(model).execute(ecPageDown);
    CommandExecutor(model).execute(ecSelUp);
    CommandExecutor(model).execute(ecPageUp);
    CommandExecutor(model).execute(ecLeft);
  }
  benchmark::DoNotOptimize(model.caretY());
}
BENCHMARK(BM_MoveCaret)->Arg(kSmall)->Arg(kLarge);

// A line inserted and removed again (a line break and the BkSp that joins the lines) near the
// top, in the middle and near the end in turn: each place far from the one before, so that no
// structure that is cheap only near the last edit looks better than it is. One iteration is
// one insertion and one removal.
void BM_InsertAndRemoveLine(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  EditorModel model;
  prepare(model, count);
  const int places[] = {2, count / 2, count - 1};
  std::size_t next = 0;
  for (auto _ : state) {
    model.setCaretXY({8, places[next]});
    next = (next + 1) % std::size(places);
    CommandExecutor(model).execute(ecLineBreak);
    CommandExecutor(model).execute(ecDeleteLastChar);
  }
  if (model.buffer().count() != count) state.SkipWithError("the line count changed");
}
BENCHMARK(BM_InsertAndRemoveLine)->Arg(kSmall)->Arg(kLarge);

// A snapshot of a million lines, some of them edited, as a recovery copy would take it on the
// editor's thread: the time it holds the editor up. Shown for information.
void BM_Snapshot(benchmark::State &state) {
  EditorModel model;
  prepare(model, kLarge);
  for (int y = 1; y < kLarge; y += 997) {
    model.setCaretXY({8, y});
    CommandExecutor(model).execute(ecChar, 'x');
  }
  for (auto _ : state) {
    LineSnapshot snapshot = model.buffer().snapshot();
    benchmark::DoNotOptimize(snapshot.size());
  }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

// A find that runs through the whole text without a match.
void BM_FindNothing(benchmark::State &state) {
  EditorModel model;
  prepare(model, kLarge);
  for (auto _ : state) {
    model.setCaretXY({1, 1});
    if (SearchReplace(model).run("no such text", "", 0) != 0) state.SkipWithError("found");
  }
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond);

void BM_BuildVector(benchmark::State &state) {
  const auto &src = source();
  for (auto _ : state) {
    std::vector<std::string> lines;
    for (const std::string &line : src) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_BuildVector)->Unit(benchmark::kMillisecond);

// Loading: every line at once, inside one update state.
void BM_SetLines(benchmark::State &state) {
  const auto &src = source();
  EditorModel model;
  for (auto _ : state) {
    model.beginUpdate();
    model.buffer().setLines(src);
    model.endUpdate();
    benchmark::DoNotOptimize(model.buffer().count());
  }
}
BENCHMARK(BM_SetLines)->Unit(benchmark::kMillisecond);

// Replace all of "#" by "+": one occurrence on every line.
void BM_ReplaceAll(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> lines = firstLines(count);
  EditorModel model;
  for (auto _ : state) {
    state.PauseTiming();
    model.buffer().setLines(lines);
    state.ResumeTiming();
    if (SearchReplace(model).run("#", "+", ssoReplaceAll) != count) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReplaceAll)->Arg(100'000)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      real[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> real;
  std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool allMet = true;
  const auto ratio = [&](const char *what, const std::string &name, double nameScale,
                         const std::string &base, double baseScale, double limit) {
    if (!reporter.cpu.count(name) || !reporter.cpu.count(base)) return;
    // Each pair shares its time unit. The limit is judged on CPU time: the work is
    // single-threaded, and wall time on a shared machine also counts other processes.
    const double cpu = (reporter.cpu[name] * nameScale) / (reporter.cpu[base] * baseScale);
    const double real = (reporter.real[name] * nameScale) / (reporter.real[base] * baseScale);
    allMet = allMet && cpu <= limit;
    std::printf("%-58s cpu %6.2fx  wall %6.2fx  (limit %.0fx) %s\n", what, cpu, real, limit,
                cpu <= limit ? "ok" : "OVER");
  };
  const std::string small = "/" + std::to_string(kSmall);
  const std::string large = "/" + std::to_string(kLarge);
  ratio("type a character + BkSp, 1,000,000 lines vs 100", "BM_TypeChar" + large, 1,
        "BM_TypeChar" + small, 1, 2);
  ratio("move the caret, 1,000,000 lines vs 100", "BM_MoveCaret" + large, 1,
        "BM_MoveCaret" + small, 1, 2);
  ratio("set 1,000,000 lines in an update vs building the vector", "BM_SetLines", 1,
        "BM_BuildVector", 1, 10);
  ratio("replace all, time per line at 1,000,000 vs 100,000 lines",
        "BM_ReplaceAll/1000000", 1.0 / kLarge, "BM_ReplaceAll/100000",
        1.0 / 100'000, 2);
  // A line inserted or removed in a million lines: under 1 ms, whatever the document's size
  // (the ratio to 100 lines shows how little the size weighs).
  const std::string insert = "BM_InsertAndRemoveLine" + large;
  if (reporter.cpu.count(insert) && reporter.cpu.count("BM_InsertAndRemoveLine" + small)) {
    const double perLineUs = reporter.real[insert] / 2 / 1000; // two edits an iteration, ns
    const bool met = perLineUs < 1000;
    allMet = allMet && met;
    std::printf("%-58s %8.1f us wall, %6.2fx the time at 100 lines (limit 1000 us) %s\n",
                "insert or remove a line, 1,000,000 lines", perLineUs,
                reporter.real[insert] / reporter.real["BM_InsertAndRemoveLine" + small], met ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return allMet ? 0 : 1;
}
