#pragma once
// A child process that runs a function of the test, for what only another process can show: a
// lock that a living process holds, a process killed in the middle of its work, another user.
// The child can tell the test that it has come to a point (told()), so that the test waits on
// that event, never on time.

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class ForkedChild {
public:
  // Runs `body` in a new process, which ends with its return value as exit code. It ends through
  // _exit, so that the copy of the test's state in it is not torn down a second time.
  explicit ForkedChild(const std::function<int()> &body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(fds[0]);
      s_toParent = fds[1];
      ::_exit(body());
    }
    ::close(fds[1]);
    m_fromChild = fds[0];
  }
  ~ForkedChild() {
    if (m_pid > 0) kill();
    if (m_fromChild >= 0) ::close(m_fromChild);
  }
  ForkedChild(const ForkedChild &) = delete;
  ForkedChild &operator=(const ForkedChild &) = delete;

  bool started() const { return m_pid > 0; }

  // In the child: tells the test that it has come to the point the test waits for.
  static void tell() {
    const char point = 1;
    if (::write(s_toParent, &point, 1) != 1) ::_exit(99);
  }
  // Waits until the child tells; false when it ended without telling.
  bool told() {
    char point = 0;
    return ::read(m_fromChild, &point, 1) == 1;
  }

  // Waits for the child to end: its exit code, or -1 when it did not exit by itself.
  int wait() {
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Ends the child as a kill ends a process, and waits for it.
  void kill() {
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
    wait();
  }

private:
  static inline int s_toParent = -1;
  pid_t m_pid = -1;
  int m_fromChild = -1;
};
