#pragma once
// Writes and removes recovery copies on a thread of its own, so that the file system (a slow
// disk, a full one, a network home folder) never holds up typing. Jobs run in the order they
// are given; a job that has not started yet gives way to a newer one for the same file.

#include "RecoveryFile.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class RecoveryWriter {
public:
  struct Job {
    enum class Kind { Write, Remove };
    QString path;
    std::optional<RecoveryCopy> copy; // nothing: remove the file
    Kind kind() const { return copy ? Kind::Write : Kind::Remove; }
  };
  // `done` is called on the writer's thread after each job: with an empty text when it
  // succeeded, else with the reason it failed.
  using Done = std::function<void(const std::string &failure, Job::Kind kind)>;
  explicit RecoveryWriter(Done done);
  // Does the jobs still waiting, then ends the thread.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter &) = delete;
  RecoveryWriter &operator=(const RecoveryWriter &) = delete;

  void write(const QString &path, RecoveryCopy copy);
  void remove(const QString &path);
  // Returns once every job given so far has been done.
  void waitUntilIdle();

private:
  void post(Job job);
  void run();
  static std::string carryOut(const Job &job);

  Done m_done;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Job> m_jobs;
  std::uint64_t m_posted = 0;
  std::uint64_t m_finished = 0;
  bool m_stopping = false;
  std::thread m_thread; // last: starts once everything above exists
};
