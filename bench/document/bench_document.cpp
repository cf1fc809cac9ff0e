// The document core on a table of 1,000,000 entries with texts of about 20 characters, each
// step measured against one memcpy of the file's bytes in the same run. Also times
// `jmq dump --raw` of that table against `cat` of the same file, both as processes.
#include "LineCheck.h"
#include "MemoryAdvice.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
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

// The same copy into pages that were never touched: what first use of memory costs on this
// machine, for reading the other figures (in a virtual machine this can be many times the copy).
void BM_MemcpyToNewPages(benchmark::State &state) {
  const std::string &image = table().image;
  for (auto _ : state) {
    void *fresh = mmap(nullptr, image.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) std::abort();
    std::memcpy(fresh, image.data(), image.size());
    benchmark::ClobberMemory();
    munmap(fresh, image.size());
  }
}

// The image is handed over as a copied TableFile hands it over: in a buffer advised to use
// huge pages, moved in, not copied. Freeing the previous iteration's lines is not part of loading.
void BM_LoadLines(benchmark::State &state) {
  std::vector<std::string> lines;
  for (auto _ : state) {
    state.PauseTiming();
    lines = {};
    std::string image;
    image.reserve(table().image.size());
    adviseHugePages(image.data(), image.capacity());
    image = table().image;
    state.ResumeTiming();
    const TableReader reader(std::move(image), "bench.jmq");
    lines = reader.lines();
    benchmark::DoNotOptimize(lines.data());
  }
}

// What a line list costs before any byte of the table is read: one string of each line's
// length, allocated the same way. Shows how much of the load is the allocator, and how fast
// this machine allocates in this run (on a shared virtual machine that can differ from one
// process to the next by more than half).
void BM_AllocateLines(benchmark::State &state) {
  std::vector<std::string> lines;
  for (auto _ : state) {
    state.PauseTiming();
    lines = {};
    // The allocator gathers up the freed strings at the next large allocation: here, as with
    // the file buffer in BM_LoadLines, that is outside the timing.
    std::vector<std::string> all;
    all.reserve(table().lines.size());
    state.ResumeTiming();
    for (const std::string &line : table().lines) all.emplace_back(line.size(), '\0');
    lines = std::move(all);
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

// Times on a shared machine vary from run to run by a third and more: each figure is the
// median of several repetitions.
constexpr int kRepetitions = 7;
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_MemcpyToNewPages)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_AllocateLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_BuildImage)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_CatProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_DumpRawProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();

// Keeps each benchmark's median time per iteration so that the ratios can be printed at the end:
// wall-clock time, and the process's CPU time, which holds up better on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> times, cpuTimes;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // The baseline copies into a buffer whose pages are already in use. So that the steps are
  // measured the same way, the allocator keeps the memory that an iteration frees for the
  // next one instead of returning it to the system; BM_MemcpyToNewPages shows what the first
  // touch of new memory adds.
  // (32 MiB is the largest threshold the allocator takes; larger blocks are still mapped anew.)
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1)
    std::fputs("the allocator did not take the settings: new pages are measured too\n", stderr);
  table();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(table().path.c_str());
  const auto ratio = [&](const char *name, const char *base, double limit) {
    const auto t = reporter.times.find(name), b = reporter.times.find(base);
    if (t == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%-20s %6.2fx %-14s wall", name, t->second / b->second, base);
    // The processes' CPU time is spent in the children and is not measured here.
    const auto tc = reporter.cpuTimes.find(name), bc = reporter.cpuTimes.find(base);
    if (std::string_view(name).find("Process") == std::string_view::npos && bc->second > 0)
      std::printf(", %6.2fx CPU", tc->second / bc->second);
    std::printf("  (limit %gx)\n", limit);
  };
  std::printf("\nRatios on %zu entries, %zu bytes:\n", kEntries, table().image.size());
  ratio("BM_LoadLines", "BM_Memcpy", 15);
  ratio("BM_Check", "BM_Memcpy", 5);
  ratio("BM_BuildImage", "BM_Memcpy", 15);
  ratio("BM_DumpRawProcess", "BM_CatProcess", 10);
  const auto load = reporter.times.find("BM_LoadLines"), allocate = reporter.times.find("BM_AllocateLines");
  if (load != reporter.times.end() && allocate != reporter.times.end() && load->second > 0)
    std::printf("(allocating the strings alone takes %.0f%% of the load into lines)\n", 100 * allocate->second / load->second);
  const auto fresh = reporter.times.find("BM_MemcpyToNewPages"), hot = reporter.times.find("BM_Memcpy");
  if (fresh != reporter.times.end() && hot != reporter.times.end() && hot->second > 0)
    std::printf("(a copy into new pages takes %.1fx the copy into pages in use)\n", fresh->second / hot->second);
  benchmark::Shutdown();
  return 0;
}
