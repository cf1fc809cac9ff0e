#include "RecoveryWriter.h"

#include <QFile>

#include <exception>
#include <sched.h>
#include <sys/resource.h>
#include <utility>

namespace {

// How much the writer's thread yields to others (Linux keeps a nice value per thread).
constexpr int kNice = 10;

} // namespace

RecoveryWriter::RecoveryWriter(Done done)
    : m_done(std::move(done)), m_thread([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void RecoveryWriter::write(const QString &path, RecoveryCopy copy) { post({path, std::move(copy)}); }

void RecoveryWriter::remove(const QString &path) { post({path, std::nullopt}); }

void RecoveryWriter::post(Job job) {
  {
    const std::lock_guard lock(m_mutex);
    // A job for the same file still waiting is out of date: the newer one replaces it.
    while (!m_jobs.empty() && m_jobs.back().path == job.path) {
      m_jobs.pop_back();
      ++m_finished;
    }
    m_jobs.push_back(std::move(job));
    ++m_posted;
  }
  m_changed.notify_all();
}

void RecoveryWriter::waitUntilIdle() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_finished == m_posted; });
}

void RecoveryWriter::run() {
  // Background work: the writer never takes the processor from the window's thread when it
  // wakes up, and gives way to it while both want to run.
  const sched_param batch{};
  ::sched_setscheduler(0, SCHED_BATCH, &batch);
  ::setpriority(PRIO_PROCESS, 0, kNice);
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_jobs.empty()) return; // stopping, and nothing left to do
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    const std::string failure = carryOut(job);
    const Job::Kind kind = job.kind();
    job = {}; // the snapshot's lines go here, on this thread
    if (m_done) m_done(failure, kind);
    lock.lock();
    ++m_finished;
    m_changed.notify_all();
  }
}

std::string RecoveryWriter::carryOut(const Job &job) {
  if (!job.copy) {
    if (QFile::exists(job.path) && !QFile::remove(job.path))
      return "Cannot remove the recovery copy " + job.path.toStdString();
    return {};
  }
  try {
    writeRecoveryFile(job.path, *job.copy);
    return {};
  } catch (const std::exception &e) {
    return e.what();
  }
}
