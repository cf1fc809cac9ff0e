// `jmq build`, `jmq dump` and `jmq check` against `cat` of the same bytes, all as processes in
// the same run, on tables of 1,000,000 and 4,000,000 entries with texts of about 20 characters:
// - build of 1M entries against `cat` of its table into a file and `sync` of that file (a build
//   flushes its table to the disk too), and build of 4M entries against build of 1M (limit
//   4.4x: the time grows in proportion to the table);
// - the peak memory of the build of 4M entries against the table's size (limit 1.5x the table
//   and a constant);
// - dump and check of the 1M table against `cat` of it into a file (limit 3x each).
// Each figure is the median of rounds that run every command once, so that a slow moment of a
// shared machine falls on both sides of a ratio.
#include "ProcessBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kSmall = 1'000'000;
constexpr std::size_t kLarge = 4'000'000;
constexpr double kGrowthLimit = 4.4;
constexpr double kPeakLimit = 1.5;
// What the program takes whatever the table: its code, libraries, a block of the input.
constexpr long kPeakConstantKiB = 32 * 1024;
constexpr double kReadLimit = 3;

struct Files {
  std::string lines, table, out; // entry lines, the table built from them, a file to write
  std::uint64_t tableBytes = 0;
};

std::string temporaryName(const char *what) {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/bench_build_%s_XXXXXX", what);
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  return name;
}

// The lines are written as they are made: this process stays small, and the peak memory of
// the programs it starts is theirs alone (a spawned program starts from its parent's peak).
Files makeFiles(std::size_t entries, const char *what) {
  Files f{temporaryName(what), temporaryName(what), temporaryName(what)};
  FILE *out = std::fopen(f.lines.c_str(), "w");
  if (!out) std::abort();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(15, 25);
  std::string line;
  for (std::size_t i = 0; i < entries; ++i) {
    line = "[K" + std::to_string(i % 100000) + "] ";
    for (int n = length(rng); n > 0; --n) line.push_back(static_cast<char>(letter(rng)));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), out);
  }
  if (std::fclose(out) != 0) std::abort();
  runProcess({JMQ_EXECUTABLE, "build", "-o", f.table, f.lines});
  struct stat st {};
  if (stat(f.table.c_str(), &st) != 0) std::abort();
  f.tableBytes = static_cast<std::uint64_t>(st.st_size);
  return f;
}

ProcessRun build(const Files &f) { return runProcess({JMQ_EXECUTABLE, "build", "-o", f.out, f.lines}); }

// A command that each round runs once.
struct Command {
  const char *name;
  std::function<ProcessRun()> run;
};

double median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

constexpr int kRounds = 7;

} // namespace

int main() {
  const Files s = makeFiles(kSmall, "1M");
  const Files l = makeFiles(kLarge, "4M");
  const std::vector<Command> commands = {
      {"build 1M", [&] { return build(s); }},
      {"cat + sync 1M",
       [&] { return runProcess({"sh", "-c", "cat \"$0\" > \"$1\" && sync \"$1\"", s.table, s.out}); }},
      {"build 4M", [&] { return build(l); }},
      {"cat + sync 4M",
       [&] { return runProcess({"sh", "-c", "cat \"$0\" > \"$1\" && sync \"$1\"", l.table, l.out}); }},
      {"cat 1M", [&] { return runProcess({"cat", s.table}, 0, ErrorOutput::Kept, s.out); }},
      {"dump 1M", [&] { return runProcess({JMQ_EXECUTABLE, "dump", s.table}, 0, ErrorOutput::Kept, s.out); }},
      {"check 1M", [&] { return runProcess({JMQ_EXECUTABLE, "check", s.table}); }},
  };
  std::map<std::string, std::vector<double>> times;
  long largeBuildPeakKiB = 0;
  for (int round = 0; round < kRounds; ++round)
    for (const Command &command : commands) {
      const ProcessRun run = command.run();
      times[command.name].push_back(run.wallSeconds);
      if (std::string_view(command.name) == "build 4M") largeBuildPeakKiB = std::max(largeBuildPeakKiB, run.peakKiB);
    }
  for (const Files *f : {&s, &l})
    for (const std::string *path : {&f->lines, &f->table, &f->out}) std::remove(path->c_str());

  std::printf("Medians of %d rounds (wall time, ms):", kRounds);
  for (const Command &command : commands) std::printf("  %s %.0f", command.name, 1000 * median(times[command.name]));
  const auto ratio = [&](const char *name, const char *base, double limit) {
    const double r = median(times[name]) / median(times[base]);
    std::printf("\n%-14s / %-14s %6.2fx", name, base, r);
    if (limit > 0) std::printf("  (limit %gx) %s", limit, r <= limit ? "ok" : "OVER");
  };
  std::printf("\nTables of %llu and %llu bytes:", static_cast<unsigned long long>(s.tableBytes),
              static_cast<unsigned long long>(l.tableBytes));
  ratio("build 1M", "cat + sync 1M", 0);
  ratio("build 4M", "build 1M", kGrowthLimit);
  ratio("cat + sync 4M", "cat + sync 1M", 0);
  ratio("dump 1M", "cat 1M", kReadLimit);
  ratio("check 1M", "cat 1M", kReadLimit);
  const double tableKiB = static_cast<double>(l.tableBytes) / 1024;
  const double peakLimitKiB = kPeakLimit * tableKiB + static_cast<double>(kPeakConstantKiB);
  std::printf("\npeak memory of build 4M: %ld KiB, %.2fx the table  (limit %gx + %ld KiB) %s\n", largeBuildPeakKiB,
              static_cast<double>(largeBuildPeakKiB) / tableKiB, kPeakLimit, kPeakConstantKiB,
              static_cast<double>(largeBuildPeakKiB) <= peakLimitKiB ? "ok" : "OVER");
  return 0;
}
