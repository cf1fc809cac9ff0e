// jmq export and jmq import of a table of 1,000,000 entries, as PO and as XLIFF, each timed as a
// process against `jmq dump` of the same table: the catalogue commands should cost a few dumps.
// The times are the processes' CPU time (user and system), which holds up on a busy machine.
// Beside them, what the libraries that read catalogues cost by themselves for the same
// catalogues: no import can cost less.
#include "ProcessBench.h"
#include "TableWriter.h"

#include <gettext-po.h>
#include <libxml/xmlreader.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 1'000'000;
constexpr int kRepetitions = 3;
// Each command at most this many times the dump.
constexpr double kLimit = 5;

std::string temporaryName(const char *suffix) {
  char name[] = "/tmp/bench_catalogue_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  std::remove(name);
  return std::string(name) + suffix;
}

void writeFile(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
}

// A table of kEntries entries with names of their own and texts of 15 to 25 letters and blanks,
// a few of them upper-half letters, as a game's texts are.
std::string tableImage(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> letter(0, 29);
  std::uniform_int_distribution<int> length(15, 25);
  std::vector<std::string> lines;
  lines.reserve(kEntries);
  for (std::size_t i = 0; i < kEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, i + 1 == kEntries ? "LAST" : "T%06zx", i);
    std::string line = "[" + std::string(name) + "] ";
    for (int n = length(rng); n > 0; --n) {
      const int c = letter(rng);
      line.push_back(c < 26 ? static_cast<char>('a' + c) : c < 28 ? ' ' : '\xE9');
    }
    lines.push_back(std::move(line));
  }
  return buildTable(lines);
}

struct Files {
  std::string source = temporaryName(".jmq"), translation = temporaryName(".jmq");
  std::string po = temporaryName(".po"), xliff = temporaryName(".xlf"), out = temporaryName(".jmq");
  Files() {
    writeFile(source, tableImage(1));
    writeFile(translation, tableImage(2));
  }
  ~Files() {
    for (const std::string *path : {&source, &translation, &po, &xliff, &out}) std::remove(path->c_str());
  }
};

Files &files() {
  static Files f;
  return f;
}

// The CPU time of jmq run with `args`.
double jmqCpuSeconds(std::vector<std::string> args) {
  args.insert(args.begin(), JMQ_EXECUTABLE);
  return runProcess(std::move(args), 0, ErrorOutput::Discarded).cpuSeconds;
}

void timeJmq(benchmark::State &state, const std::vector<std::string> &args) {
  for (auto _ : state) state.SetIterationTime(jmqCpuSeconds(args));
}

void BM_DumpProcess(benchmark::State &state) { timeJmq(state, {"dump", files().source}); }
void BM_ExportPoProcess(benchmark::State &state) {
  timeJmq(state, {"export", files().source, "--translation", files().translation, "-o", files().po});
}
void BM_ExportXliffProcess(benchmark::State &state) {
  timeJmq(state, {"export", files().source, "--translation", files().translation, "-o", files().xliff});
}
// The imports read the catalogues that the exports wrote, which run first.
void BM_ImportPoProcess(benchmark::State &state) {
  timeJmq(state, {"import", files().source, files().po, "-o", files().out});
}
void BM_ImportXliffProcess(benchmark::State &state) {
  timeJmq(state, {"import", files().source, files().xliff, "-o", files().out});
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The catalogues were written by jmq and must read without trouble.
void onPoTrouble(int severity, po_message_t, const char *, std::size_t, std::size_t, int, const char *) {
  if (severity != PO_SEVERITY_WARNING) std::abort();
}
void onPoTroubleWithTwo(int severity, po_message_t, const char *, std::size_t, std::size_t, int, const char *,
                        po_message_t, const char *, std::size_t, std::size_t, int, const char *) {
  if (severity != PO_SEVERITY_WARNING) std::abort();
}

// gettext's reader of the PO catalogue that the export wrote, every message visited.
void BM_PoReadLibrary(benchmark::State &state) {
  const po_xerror_handler handler = {onPoTrouble, onPoTroubleWithTwo};
  for (auto _ : state) {
    const double start = processCpuSeconds();
    po_file_t file = po_file_read(files().po.c_str(), &handler);
    if (!file) std::abort();
    std::size_t messages = 0;
    po_message_iterator_t at = po_message_iterator(file, nullptr);
    while (po_next_message(at)) ++messages;
    po_message_iterator_free(at);
    po_file_free(file);
    benchmark::DoNotOptimize(messages);
    state.SetIterationTime(processCpuSeconds() - start);
  }
}

// libxml2's streaming reader through the XLIFF catalogue that the export wrote.
void BM_XliffReadLibrary(benchmark::State &state) {
  for (auto _ : state) {
    const double start = processCpuSeconds();
    xmlTextReaderPtr reader = xmlReaderForFile(files().xliff.c_str(), nullptr, XML_PARSE_NONET);
    if (!reader) std::abort();
    int status = 0;
    while ((status = xmlTextReaderRead(reader)) == 1) {
    }
    xmlFreeTextReader(reader);
    if (status != 0) std::abort();
    state.SetIterationTime(processCpuSeconds() - start);
  }
}

BENCHMARK(BM_DumpProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ExportPoProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ExportXliffProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ImportPoProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_ImportXliffProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_PoReadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_XliffReadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto dump = reporter.medians.find("BM_DumpProcess");
  if (dump == reporter.medians.end() || dump->second <= 0) return 0;
  std::printf("\nRatios on %zu entries, CPU time of the processes:\n", kEntries);
  for (const char *name : {"BM_ExportPoProcess", "BM_ExportXliffProcess", "BM_ImportPoProcess", "BM_ImportXliffProcess"}) {
    const auto t = reporter.medians.find(name);
    if (t == reporter.medians.end()) continue;
    const double ratio = t->second / dump->second;
    std::printf("%-22s %6.2fx BM_DumpProcess  (limit %gx) %s\n", name, ratio, kLimit, ratio <= kLimit ? "ok" : "OVER");
  }
  for (const char *name : {"BM_PoReadLibrary", "BM_XliffReadLibrary"}) {
    const auto t = reporter.medians.find(name);
    if (t != reporter.medians.end())
      std::printf("%-22s %6.2fx BM_DumpProcess  (the library alone, in this process)\n", name, t->second / dump->second);
  }
  benchmark::Shutdown();
  return 0;
}
