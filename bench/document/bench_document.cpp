// The document core on a table of 1,000,000 entries with texts of about 20 characters, each
// step measured against one memcpy of the file's bytes in the same run. Also times
// `jmq dump --raw` of that table against `cat` of the same file, both as processes.
#include "LineCheck.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr std::size_t kEntries = 1'000'000;

struct Table {
  std::vector<std::string> lines;
  std::string image;
  std::string path; // the image as a file, for the process timings
};

const Table &table() {
  static const Table t = [] {
    Table t;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> length(15, 25);
    t.lines.reserve(kEntries);
    for (std::size_t i = 0; i < kEntries; ++i) {
      std::string line = "[K" + std::to_string(i % 100000) + "] ";
      for (int n = length(rng); n > 0; --n) line.push_back(static_cast<char>(letter(rng)));
      t.lines.push_back(std::move(line));
    }
    t.image = buildTable(t.lines);
    char name[] = "/tmp/bench_document_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0 || write(fd, t.image.data(), t.image.size()) != static_cast<ssize_t>(t.image.size())) std::abort();
    close(fd);
    t.path = name;
    return t;
  }();
  return t;
}

void BM_Memcpy(benchmark::State &state) {
  const std::string &image = table().image;
  std::string copy(image.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

// The image is handed over as readTableFile hands it over: moved in, not copied.
void BM_LoadLines(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string image = table().image;
    state.ResumeTiming();
    const TableReader reader(std::move(image), "bench.jmq");
    std::vector<std::string> lines = reader.lines();
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_Check(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<std::string> messages = checkLines(table().lines);
    benchmark::DoNotOptimize(messages.data());
  }
}

void BM_BuildImage(benchmark::State &state) {
  for (auto _ : state) {
    std::string image = buildTable(table().lines);
    benchmark::DoNotOptimize(image.data());
  }
}

// Runs a program with its output going to /dev/null and returns the wall time it took.
double runProcess(std::vector<std::string> args) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

void BM_DumpRawProcess(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(runProcess({JMQ_EXECUTABLE, "dump", "--raw", table().path}));
}

void BM_CatProcess(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(runProcess({"cat", table().path}));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpRawProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  table();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(table().path.c_str());
  const auto ratio = [&](const char *name, const char *base, double limit) {
    const auto t = reporter.times.find(name), b = reporter.times.find(base);
    if (t == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-20s %6.2fx %-12s (limit %gx)\n", name, t->second / b->second, base, limit);
  };
  std::printf("\nRatios on %zu entries, %zu bytes:\n", kEntries, table().image.size());
  ratio("BM_LoadLines", "BM_Memcpy", 15);
  ratio("BM_Check", "BM_Memcpy", 5);
  ratio("BM_BuildImage", "BM_Memcpy", 15);
  ratio("BM_DumpRawProcess", "BM_CatProcess", 10);
  benchmark::Shutdown();
  return 0;
}
