// The document core on a table of 1,000,000 entries with texts of about 20 characters, each
// step measured against one memcpy of the file's bytes in the same run, and the first load of
// the table in a new process against a copy of its bytes into new memory (bench_first_load.cpp). Also times
// `jmq dump --raw` of that table against `cat` of the same file, both as processes, checks a
// table of the same size whose entries share long texts against it, times `jmq dump` of a table
// of upper-half letters in windows-1251 against windows-1252, and reports the peak memory of
// `jmq check` and `jmq dump --raw` against the file's size.
#include "BlockRoom.h"
#include "FirstLoad.h"
#include "LineCheck.h"
#include "LineStore.h"
#include "MemoryAdvice.h"
#include "ProcessBench.h"
#include "TableReader.h"
#include "TableWriter.h"
#include "TextTable.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kEntries = 1'000'000;
// Loading into lines: at most this many times one copy of the file's bytes.
constexpr double kLoadLimit = 6;

struct Table {
  std::vector<std::string> lines;
  std::string image;
  std::string path; // the image as a file, for the process timings
};

std::string temporaryFile(const std::string &bytes) {
  char name[] = "/tmp/bench_document_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  close(fd);
  return name;
}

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
    t.path = temporaryFile(t.image);
    return t;
  }();
  return t;
}

// A table of 1,000,000 entries and about the same size whose texts are shared: 10,500 texts of
// 2,000 characters, entry i pointing at text i % 10,500, so that the offsets fall again and
// again and are looked up among those seen. Its lines would take 4 GB.
const std::string &sharedTextImage() {
  static const std::string image = [] {
    constexpr std::size_t kTexts = 10'500, kChars = 2'000;
    std::string data;
    for (std::size_t t = 0; t < kTexts; ++t) {
      for (std::size_t c = 0; c < kChars; ++c) {
        data.push_back(static_cast<char>('a' + (t + c) % 26));
        data.push_back('\0');
      }
      data.append(2, '\0');
    }
    std::string keys;
    keys.reserve(kEntries * texttable::kKeyEntrySize);
    for (std::size_t i = 0; i < kEntries; ++i) {
      KeyEntry key{};
      key.offset = static_cast<std::uint32_t>(i % kTexts * 2 * (kChars + 1));
      const std::string name = std::string(1, 'K').append(std::to_string(i % 100000));
      std::memcpy(key.name, name.data(), name.size());
      texttable::appendKeyEntry(keys, key);
    }
    std::string image;
    texttable::appendHeader(image, {{'T', 'K', 'E', 'Y'}, static_cast<std::uint32_t>(keys.size())});
    image += keys;
    texttable::appendHeader(image, {{'T', 'D', 'A', 'T'}, static_cast<std::uint32_t>(data.size())});
    return image + data;
  }();
  return image;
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

// Loading as the editor's window loads: the image is handed over as a copied TableFile hands
// it over (in a buffer advised to use huge pages, moved in, not copied), and its lines written
// one after another into the block of the editor's line store as their texts are scanned.
// Freeing the previous iteration's lines is not part of loading.
void BM_LoadLines(benchmark::State &state) {
  LineStore store;
  for (auto _ : state) {
    state.PauseTiming();
    store.load(LoadedLines{});
    std::string image;
    image.reserve(table().image.size());
    adviseHugePages(image.data(), image.capacity());
    image = table().image;
    state.ResumeTiming();
    TableReader reader(std::move(image), "bench.jmq", TextScanning::WithTheLines);
    LoadedLines lines;
    lines.reserve(reader.count(), reader.expectedLineBytes());
    Room room(lines);
    reader.writeLines(room, 0, reader.count());
    store.load(std::move(lines));
    benchmark::DoNotOptimize(store.size());
  }
}

void BM_Check(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<std::string> messages = checkLines(table().lines);
    benchmark::DoNotOptimize(messages.data());
  }
}

// What `jmq check` does with a table: read it and check its entries without making their lines.
void checkImage(benchmark::State &state, const std::string &image) {
  for (auto _ : state) {
    const TableReader reader = TableReader::overBorrowedImage(image, "bench.jmq");
    std::vector<std::string> messages = checkTable(reader);
    if (!messages.empty()) std::abort();
    benchmark::DoNotOptimize(messages.data());
  }
}

void BM_CheckTable(benchmark::State &state) { checkImage(state, table().image); }
void BM_CheckSharedTextTable(benchmark::State &state) { checkImage(state, sharedTextImage()); }

void BM_BuildImage(benchmark::State &state) {
  for (auto _ : state) {
    std::string image = buildTable(table().lines);
    benchmark::DoNotOptimize(image.data());
  }
}

// jmq's peak memory on `path`, as KiB for `jmq check` and for `jmq dump --raw`. The peak of the
// memory a process was started from carries over into the program it runs, so these are run
// from a fresh, small copy of this program, never from the one that holds the test tables.
std::pair<long, long> peakMemoryKiB(const std::string &path) {
  const std::string results = temporaryFile("");
  runProcess({"/proc/self/exe", "--peak-memory", path, results});
  long check = 0, dump = 0;
  if (FILE *f = std::fopen(results.c_str(), "r")) {
    if (std::fscanf(f, "%ld %ld", &check, &dump) != 2) check = dump = 0;
    std::fclose(f);
  }
  std::remove(results.c_str());
  return {check, dump};
}

// The small copy's work: both commands, their peaks into `results`.
int measurePeakMemory(const std::string &path, const std::string &results) {
  const long check = runProcess({JMQ_EXECUTABLE, "check", path}).peakKiB;
  const long dump = runProcess({JMQ_EXECUTABLE, "dump", "--raw", path}).peakKiB;
  FILE *f = std::fopen(results.c_str(), "w");
  if (!f) return 1;
  std::fprintf(f, "%ld %ld\n", check, dump);
  return std::fclose(f) == 0 ? 0 : 1;
}

void BM_DumpRawProcess(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(runProcess({JMQ_EXECUTABLE, "dump", "--raw", table().path}).wallSeconds);
}

void BM_CatProcess(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(runProcess({"cat", table().path}).wallSeconds);
}

// The file of a table of kEntries entries whose texts are letters of the upper half, bytes 0xC0
// to 0xFF (Cyrillic in windows-1251, accented Latin in windows-1252, two bytes each in UTF-8),
// with a blank now and then; made by the first benchmark that asks for it.
std::string g_upperHalfTable;

const std::string &upperHalfTable() {
  if (!g_upperHalfTable.empty()) return g_upperHalfTable;
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> letter(0xC0, 0xFF);
  std::uniform_int_distribution<int> length(15, 25);
  std::vector<std::string> lines;
  lines.reserve(kEntries);
  for (std::size_t i = 0; i < kEntries; ++i) {
    std::string line = "[K" + std::to_string(i % 100000) + "] ";
    for (int n = length(rng); n > 0; --n) line.push_back(static_cast<char>(n % 6 == 0 ? ' ' : letter(rng)));
    lines.push_back(std::move(line));
  }
  g_upperHalfTable = temporaryFile(buildTable(lines));
  return g_upperHalfTable;
}

// `jmq dump` converting every byte through the code page's table, timed by the process's CPU
// time, which other work on a shared machine disturbs less than its wall time.
void dumpInCodePage(benchmark::State &state, const char *codePage) {
  const std::string &path = upperHalfTable();
  for (auto _ : state)
    state.SetIterationTime(runProcess({JMQ_EXECUTABLE, "dump", "--codepage", codePage, path}).cpuSeconds);
}
void BM_DumpWindows1252Process(benchmark::State &state) { dumpInCodePage(state, "windows-1252"); }
void BM_DumpWindows1251Process(benchmark::State &state) { dumpInCodePage(state, "windows-1251"); }

// Times on a shared machine vary from run to run by a third and more: each figure is the
// median of several repetitions.
constexpr int kRepetitions = 7;
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_MemcpyToNewPages)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_CheckTable)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_CheckSharedTextTable)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_BuildImage)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_CatProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_DumpRawProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_DumpWindows1252Process)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_DumpWindows1251Process)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();

// Keeps each benchmark's median time per iteration so that the ratios can be printed at the end:
// wall-clock time, and the process's CPU time, which holds up better on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  explicit RatioReporter(bool quiet = false) : m_quiet(quiet) {}
  bool ReportContext(const Context &context) override { return m_quiet || ConsoleReporter::ReportContext(context); }
  void ReportRuns(const std::vector<Run> &runs) override {
    if (!m_quiet) ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> times, cpuTimes;

private:
  bool m_quiet;
};

// A child run of this program that measures only the load into lines and its baseline and
// prints their ratio: each process has its own allocator, address space and page luck.
constexpr const char *kLoadRatioChild = "--load-ratio-only";
constexpr int kLoadRatioProcesses = 10;

// Judged on CPU time, as the editor's ratios are: the work is single-threaded, and wall time on
// a shared machine also counts other processes.
double loadRatio(const RatioReporter &reporter) {
  const auto load = reporter.cpuTimes.find("BM_LoadLines"), copy = reporter.cpuTimes.find("BM_Memcpy");
  if (load == reporter.cpuTimes.end() || copy == reporter.cpuTimes.end() || copy->second <= 0) return -1;
  return load->second / copy->second;
}

// The load ratio of each of kLoadRatioProcesses child processes; -1 where one failed.
std::vector<double> loadRatiosOfProcesses() {
  std::vector<double> ratios;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return std::vector<double>(kLoadRatioProcesses, -1);
  std::string command = "'";
  command.append(self).append("' ").append(kLoadRatioChild);
  for (int i = 0; i < kLoadRatioProcesses; ++i) {
    double ratio = -1;
    if (FILE *child = popen(command.c_str(), "r")) {
      if (std::fscanf(child, "%lf", &ratio) != 1) ratio = -1;
      if (pclose(child) != 0) ratio = -1;
    }
    ratios.push_back(ratio);
  }
  return ratios;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--peak-memory") return measurePeakMemory(argv[2], argv[3]);
  if (argc == 4 && std::string_view(argv[1]) == kFirstLoadChild) return firstLoadChild(argv[2], argv[3]);
  const bool loadRatioChild = argc >= 2 && std::strcmp(argv[1], kLoadRatioChild) == 0;
  std::string filter = "--benchmark_filter=^BM_(Memcpy|LoadLines)/";
  if (loadRatioChild) argv[1] = filter.data();
  benchmark::Initialize(&argc, argv);
  // The baseline copies into a buffer whose pages are already in use. So that the steps are
  // measured the same way, the allocator keeps the memory that an iteration frees for the
  // next one instead of returning it to the system; BM_MemcpyToNewPages shows what the first
  // touch of new memory adds.
  // (32 MiB is the largest threshold the allocator takes; larger blocks are still mapped anew.)
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1)
    std::fputs("the allocator did not take the settings: new pages are measured too\n", stderr);
  table();
  if (!loadRatioChild && (sharedTextImage().size() > 2 * table().image.size() || 2 * sharedTextImage().size() < table().image.size()))
    std::fputs("the shared-text table is not of about the same size as the other\n", stderr);
  RatioReporter reporter(loadRatioChild);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (loadRatioChild) {
    std::remove(table().path.c_str());
    std::printf("%.3f\n", loadRatio(reporter));
    return 0;
  }
  const auto [checkKiB, dumpKiB] = peakMemoryKiB(table().path);
  reportFirstLoads(table().path);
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
  ratio("BM_LoadLines", "BM_Memcpy", kLoadLimit);
  ratio("BM_Check", "BM_Memcpy", 5);
  ratio("BM_BuildImage", "BM_Memcpy", 15);
  ratio("BM_CheckSharedTextTable", "BM_CheckTable", 2);
  ratio("BM_DumpRawProcess", "BM_CatProcess", 10);
  const auto cp1251 = reporter.times.find("BM_DumpWindows1251Process");
  const auto cp1252 = reporter.times.find("BM_DumpWindows1252Process");
  if (cp1251 != reporter.times.end() && cp1252 != reporter.times.end() && cp1252->second > 0)
    std::printf("%-20s %6.2fx %-14s CPU of the processes  (limit 1.05x)\n", cp1251->first.c_str(),
                cp1251->second / cp1252->second, cp1252->first.c_str());
  if (!g_upperHalfTable.empty()) std::remove(g_upperHalfTable.c_str());
  const auto fresh = reporter.times.find("BM_MemcpyToNewPages"), hot = reporter.times.find("BM_Memcpy");
  if (fresh != reporter.times.end() && hot != reporter.times.end() && hot->second > 0)
    std::printf("(a copy into new pages takes %.1fx the copy into pages in use)\n", fresh->second / hot->second);
  std::printf("BM_LoadLines / BM_Memcpy (CPU) in %d processes:", kLoadRatioProcesses);
  double worst = 0;
  for (const double r : loadRatiosOfProcesses()) {
    std::printf(" %.2fx", r);
    worst = r < 0 ? 1e9 : std::max(worst, r);
  }
  std::printf("  (limit %gx in every one) %s\n", kLoadLimit, worst <= kLoadLimit ? "ok" : "OVER");
  const double fileMiB = static_cast<double>(table().image.size()) / (1 << 20);
  std::printf("Peak memory on the %.1f MiB table: jmq check %.1f MiB (%.2fx the file), jmq dump --raw %.1f MiB "
              "(%.2fx the file)\n",
              fileMiB, checkKiB / 1024.0, checkKiB / 1024.0 / fileMiB, dumpKiB / 1024.0, dumpKiB / 1024.0 / fileMiB);
  benchmark::Shutdown();
  return 0;
}
