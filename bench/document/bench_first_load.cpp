// The first load of a table in a new process: what opening a table in the window really costs,
// where every page of memory the load takes is new and must be faulted in and cleared by the
// system before it is written. Measured in child processes of this program, each of which:
//  - copies the file's bytes (read beforehand) into new memory taken as the load takes its own
//    (whole huge pages where the system offers them): the least that bringing the table into
//    memory can cost in this process;
//  - loads the table from its file as the window does: read into memory of its own, texts
//    scanned as their lines are written into the block of the editor's line store in batches,
//    the memory of entries already taken given back as the load goes on;
// and prints the ratio of the two, as CPU time of the process, and the page faults of the load.
#include "FirstLoad.h"

#include "BlockRoom.h"
#include "LineStore.h"
#include "MemoryAdvice.h"
#include "ProcessBench.h"
#include "TableFile.h"
#include "TableReader.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kLimit = 2.5;
constexpr int kProcesses = 10;

double cpuMs() {
  timespec now {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long pageFaults() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// As DocumentSession::open and readLines load a table.
std::size_t loadAsTheWindowDoes(const std::string &path) {
  constexpr std::size_t kBatch = 512, kRelease = 128 * kBatch;
  TableFile file(InputFile::open(path, InputKinds::RegularFilesOnly), Reading::Copy, TextScanning::WithTheLines);
  TableReader &reader = file.reader();
  LoadedLines lines;
  lines.reserve(reader.count(), reader.expectedLineBytes());
  Room room(lines);
  for (std::size_t done = 0; done < reader.count();) {
    const std::size_t first = done;
    done = std::min(reader.count(), done + kBatch);
    reader.writeLines(room, first, done);
    if (done % kRelease == 0) reader.releaseEntriesBefore(done);
  }
  LineStore store;
  store.load(std::move(lines));
  return store.size();
}

// A copy of `bytes` into new memory of whole huge pages, as TableFile reads a table into.
double copyIntoNewMemoryMs(const std::string &bytes) {
  const std::size_t mapped = wholeHugePages(bytes.size());
  const double start = cpuMs();
  void *fresh = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (fresh == MAP_FAILED) return -1;
  adviseHugePages(static_cast<char *>(fresh), mapped);
  std::memcpy(fresh, bytes.data(), bytes.size());
  const double ms = cpuMs() - start;
  munmap(fresh, mapped);
  return ms;
}

} // namespace

int firstLoadChild(const std::string &table, const std::string &results) {
  std::ifstream in(table, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const double copyMs = copyIntoNewMemoryMs(bytes);
  const long faultsBefore = pageFaults();
  const double start = cpuMs();
  const std::size_t lines = loadAsTheWindowDoes(table);
  const double loadMs = cpuMs() - start;
  const long faults = pageFaults() - faultsBefore;
  FILE *f = std::fopen(results.c_str(), "w");
  if (!f || bytes.empty() || lines == 0 || copyMs <= 0) return 1;
  std::fprintf(f, "%f %f %ld\n", loadMs, copyMs, faults);
  return std::fclose(f) == 0 ? 0 : 1;
}

void reportFirstLoads(const std::string &table) {
  char results[] = "/tmp/bench_first_load_XXXXXX";
  const int fd = mkstemp(results);
  if (fd < 0) return;
  close(fd);
  std::printf("First load in a new process / memcpy into new memory (CPU) in %d processes:", kProcesses);
  double worst = 0;
  std::vector<long> faults;
  for (int i = 0; i < kProcesses; ++i) {
    runProcess({"/proc/self/exe", kFirstLoadChild, table, results});
    double loadMs = 0, copyMs = 0;
    long loadFaults = 0;
    FILE *f = std::fopen(results, "r");
    const bool read = f && std::fscanf(f, "%lf %lf %ld", &loadMs, &copyMs, &loadFaults) == 3;
    if (f) std::fclose(f);
    const double ratio = read && copyMs > 0 ? loadMs / copyMs : -1;
    std::printf(" %.2fx", ratio);
    worst = ratio < 0 ? 1e9 : std::max(worst, ratio);
    faults.push_back(loadFaults);
  }
  std::remove(results);
  std::sort(faults.begin(), faults.end());
  std::printf("  (limit %gx in every one) %s\n", kLimit, worst <= kLimit ? "ok" : "OVER");
  std::printf("Page faults of the first load: %ld (median of the processes)\n", faults[faults.size() / 2]);
}
