// `jmq diff` and `jmq merge` of tables of 1,000,000 entries, each measured against `jmq dump` of
// the same table, all as processes in the same run. The tables: a base whose names stand in no
// order, ours with every 100th text changed and entries added, theirs with other texts changed,
// entries removed and added; they merge without conflicts.
#include "ProcessBench.h"
#include "TableWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 1'000'000;
// At most this many times `jmq dump` of one table: diff reads two tables; merge reads three and
// writes one, through a temporary that is synced to the disk.
constexpr double kDiffLimit = 4;
constexpr double kMergeLimit = 6;

std::string temporaryFile(const std::string &bytes) {
  char name[] = "/tmp/bench_diffmerge_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  close(fd);
  return name;
}

struct Tables {
  std::string base, ours, theirs, merged; // paths; merged is written by the merge
  std::size_t bytes = 0;                  // of the base table
};

std::vector<std::string> baseLines() {
  std::mt19937 rng(1);
  std::vector<std::size_t> order(kEntries);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), rng);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(15, 25);
  std::vector<std::string> lines;
  lines.reserve(kEntries);
  for (const std::size_t n : order) {
    std::string line = "[K" + std::to_string(n) + "] ";
    for (int i = length(rng); i > 0; --i) line.push_back(static_cast<char>(letter(rng)));
    lines.push_back(std::move(line));
  }
  return lines;
}

const Tables &tables() {
  static const Tables t = [] {
    Tables t;
    const std::vector<std::string> base = baseLines();
    std::vector<std::string> ours, theirs;
    for (std::size_t i = 0; i < base.size(); ++i) {
      ours.push_back(i % 100 == 0 ? base[i] + " (ours)" : base[i]);
      if (i % 1000 == 0) ours.push_back("[O" + std::to_string(i) + "] added by us");
      if (i % 1000 == 501) continue; // removed by them
      theirs.push_back(i % 100 == 50 ? base[i] + " (theirs)" : base[i]);
      if (i % 1000 == 1) theirs.push_back("[T" + std::to_string(i) + "] added by them");
    }
    const std::string image = buildTable(base);
    t.bytes = image.size();
    t.base = temporaryFile(image);
    t.ours = temporaryFile(buildTable(ours));
    t.theirs = temporaryFile(buildTable(theirs));
    t.merged = t.base + ".merged";
    return t;
  }();
  return t;
}

// The CPU time of each repetition's processes, per iteration, by benchmark: it holds up better
// than wall time on a shared machine.
std::map<std::string, std::vector<double>> g_cpuSeconds;

void timeProcess(benchmark::State &state, const char *name, const std::vector<std::string> &args, int expected) {
  double cpu = 0;
  for (auto _ : state) {
    const ProcessRun run = runProcess(args, expected);
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
  }
  g_cpuSeconds[name].push_back(cpu / static_cast<double>(state.iterations()));
}

double medianCpuSeconds(const char *name) {
  std::vector<double> times = g_cpuSeconds[name];
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

void BM_DumpProcess(benchmark::State &state) {
  timeProcess(state, "BM_DumpProcess", {JMQ_EXECUTABLE, "dump", tables().ours}, 0);
}
void BM_DiffProcess(benchmark::State &state) {
  timeProcess(state, "BM_DiffProcess", {JMQ_EXECUTABLE, "diff", tables().base, tables().ours}, 1);
}
void BM_MergeProcess(benchmark::State &state) {
  const Tables &t = tables();
  timeProcess(state, "BM_MergeProcess", {JMQ_EXECUTABLE, "merge", t.base, t.ours, t.theirs, "-o", t.merged}, 0);
}

// Times on a shared machine vary from run to run by a third and more: each figure is the
// median of several repetitions.
constexpr int kRepetitions = 7;
void processBenchmark(benchmark::internal::Benchmark *b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
}
BENCHMARK(BM_DumpProcess)->Apply(processBenchmark);
BENCHMARK(BM_DiffProcess)->Apply(processBenchmark);
BENCHMARK(BM_MergeProcess)->Apply(processBenchmark);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  tables();
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const std::string *path : {&tables().base, &tables().ours, &tables().theirs, &tables().merged})
    std::remove(path->c_str());
  const auto ratio = [&](const char *name, double limit) {
    const auto t = reporter.medians.find(name), b = reporter.medians.find("BM_DumpProcess");
    if (t == reporter.medians.end() || b == reporter.medians.end() || b->second <= 0) return;
    const double wall = t->second / b->second;
    const double cpu = medianCpuSeconds(name) / medianCpuSeconds("BM_DumpProcess");
    std::printf("%-20s %6.2fx %-14s wall, %6.2fx CPU of the processes  (limit %gx) %s\n", name, wall,
                "BM_DumpProcess", cpu, limit, cpu <= limit ? "ok" : "OVER");
  };
  std::printf("\nRatios on %zu entries, %zu bytes:\n", kEntries, tables().bytes);
  ratio("BM_DiffProcess", kDiffLimit);
  ratio("BM_MergeProcess", kMergeLimit);
  benchmark::Shutdown();
  return 0;
}
