/*
 * Carries each signal's number as one byte through a process-wide pipe to readSignal, which hands
 * it to the callback. The pipe and the previous handlers are globals because a signal handler is
 * given no object.
 */
#include "ExitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the handler sees only these.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignals.size()];

// write() may change errno, which the interrupted code may be about to read.
extern "C" void onExitSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal that has not been handled: nothing is lost.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
  if (g_pipe[0] >= 0) throw std::logic_error("ExitSignals exists already");
  // Non-blocking, so that the handler cannot hang on a full pipe and the loop in readSignal ends
  // on an empty one.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("Cannot create the signal pipe");
  m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readSignal);
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
}

ExitSignals::~ExitSignals() {
  // The old handlers return before the pipe closes, or a signal in between would write to a closed
  // descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  delete m_notifier;
  // Back at -1, the descriptors let a later instance pass the constructor's check.
  for (int &fd : g_pipe) ::close(std::exchange(fd, -1));
}

void ExitSignals::readSignal() {
  unsigned char byte = 0;
  while (::read(g_pipe[0], &byte, 1) == 1) {
    if (m_onSignal) m_onSignal(byte);
  }
}
