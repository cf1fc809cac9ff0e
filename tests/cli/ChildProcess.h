#pragma once
// A program run as a child with its standard streams on files or descriptors of the test's
// choosing. Its peak memory is measured, and it is ended after a generous limit, so that a
// child that waits for ever fails its test instead of hanging it.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

struct ChildResult {
  int code = -1;         // the exit code, or -1 when it did not exit by itself
  bool timedOut = false; // it was still running at the limit and was killed
  long peakKiB = 0;      // its largest resident memory
  std::string out, err;
};

class Child {
public:
  // Starts `argv` with standard input from `input` (a file name) and standard output into
  // `outputFd` when it is not -1, else into a file that finish() reads.
  Child(const std::vector<std::string> &argv, const std::string &input = "/dev/null", int outputFd = -1) {
    m_out = temporaryFile();
    m_err = temporaryFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    if (outputFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_out.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_err.c_str(), O_WRONLY | O_TRUNC, 0);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // A group of its own, so that a shell's whole pipeline can be ended with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&m_pid, args[0], &actions, &attributes, args.data(), environ) != 0) m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (m_pid > 0) finish();
    std::remove(m_out.c_str());
    std::remove(m_err.c_str());
  }
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  // Waits for the child to end, at most `limit`, and kills it and its group after that.
  ChildResult finish(std::chrono::seconds limit = std::chrono::seconds(120)) {
    ChildResult result;
    if (m_pid <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    struct rusage usage {};
    while (::wait4(m_pid, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(-m_pid, SIGKILL);
        ::wait4(m_pid, &status, 0, &usage);
        result.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
    if (WIFEXITED(status) && !result.timedOut) result.code = WEXITSTATUS(status);
    result.peakKiB = usage.ru_maxrss;
    result.out = contents(m_out);
    result.err = contents(m_err);
    return result;
  }

private:
  static std::string temporaryFile() {
    char name[] = "/tmp/jmq-child-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return name;
  }
  static std::string contents(const std::string &path) {
    std::string all;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
      char buffer[65536];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) all.append(buffer, got);
      std::fclose(f);
    }
    return all;
  }

  pid_t m_pid = -1;
  std::string m_out, m_err;
};

inline ChildResult runChild(const std::vector<std::string> &argv, const std::string &input = "/dev/null") {
  return Child(argv, input).finish();
}
