#pragma once
// Turns the signals that ask a process to end (SIGTERM, SIGHUP, SIGINT) into a call between
// events. The signal handler only writes the signal's number into a pipe, which is safe in a
// handler; a socket notifier on the pipe's other end makes the call on the event loop, where
// anything may be done (writing the recovery copy, for instance).

#include <QObject>

#include <functional>

class QSocketNotifier;

class ExitSignals : public QObject {
  Q_OBJECT
public:
  // One at a time in a process. `onSignal` gets the signal's number.
  explicit ExitSignals(std::function<void(int)> onSignal, QObject *parent = nullptr);
  // Puts the handlers that were there before back.
  ~ExitSignals() override;

private:
  void readSignal();

  std::function<void(int)> m_onSignal;
  QSocketNotifier *m_notifier = nullptr;
};
