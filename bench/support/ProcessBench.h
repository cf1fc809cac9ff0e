#pragma once
// Programs timed as whole processes, and the medians the ratios at the end of a benchmark run
// are made of. A program that cannot start or ends with another exit status than expected stops
// the run: a figure of a failed command would mean nothing.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char **environ;

struct ProcessRun {
  double wallSeconds;
  double cpuSeconds; // user and system: it holds up better than wall time on a shared machine
  long peakKiB;
};

enum class ErrorOutput { Kept, Discarded };

// Runs args[0] (found on the PATH when it has no slash) with `args`, its standard output going
// to `output` (made anew), and its standard error to /dev/null too when asked.
inline ProcessRun runProcess(std::vector<std::string> args, int expectedExit = 0,
                             ErrorOutput errors = ErrorOutput::Kept, const std::string &output = "/dev/null") {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errors == ErrorOutput::Discarded) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) std::abort();
  const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {std::chrono::duration<double>(end - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
          usage.ru_maxrss};
}

// Keeps each benchmark's median time per iteration (of its repetitions), by function name, so
// that the ratios can be printed once every benchmark has run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> medians;
};
