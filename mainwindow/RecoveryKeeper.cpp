#include "RecoveryKeeper.h"

#include "model/LineBuffer.h"

#include <memory>
#include <utility>

namespace {

constexpr std::chrono::seconds kDelay{5};

} // namespace

RecoveryKeeper::RecoveryKeeper(const LineBuffer &lines, QString directory,
                               std::function<Origin()> origin, QObject *parent)
    : QObject(parent), m_lines(lines), m_directory(std::move(directory)), m_origin(std::move(origin)) {
  m_delay.setSingleShot(true);
  m_delay.setInterval(kDelay);
  connect(&m_delay, &QTimer::timeout, this, &RecoveryKeeper::delayEnded);
  // The writer reports from its own thread; the report is handled on this one.
  m_writer = std::make_unique<RecoveryWriter>([this](const std::string &failure, RecoveryWriter::Job::Kind kind) {
    QMetaObject::invokeMethod(this, [this, failure, kind] { jobDone(failure, kind); }, Qt::QueuedConnection);
  });
}

// The writer finishes its jobs before the slot (and with it the lock) goes.
RecoveryKeeper::~RecoveryKeeper() { m_writer.reset(); }

// An edit starts the delay, unless one runs.
void RecoveryKeeper::edited() {
  if (!m_delay.isActive()) m_delay.start();
}

void RecoveryKeeper::delayEnded() {
  if (m_writing) {
    m_copyAfterWrite = true;
    return;
  }
  if (!m_lines.modified()) {
    removeCopy();
    return;
  }
  writeSnapshot();
}

void RecoveryKeeper::writeSnapshot() {
  std::string failure;
  RecoverySlot *own = slot(&failure);
  if (!own) {
    jobDone(failure, RecoveryWriter::Job::Kind::Remove);
    return;
  }
  m_writer->write(own->copyPath(), copyOfNow());
  m_copyWanted = true;
  m_writing = true;
}

void RecoveryKeeper::removeCopy() {
  if (!m_slot || !m_copyWanted) return;
  m_writer->remove(m_slot->copyPath());
  m_copyWanted = false;
}

void RecoveryKeeper::jobDone(const std::string &failure, RecoveryWriter::Job::Kind kind) {
  if (kind == RecoveryWriter::Job::Kind::Write) {
    m_writing = false;
    if (std::exchange(m_copyAfterWrite, false)) delayEnded();
  }
  if (failure.empty()) {
    m_failureReported = false;
    emit copyUpdated();
  } else if (!m_failureReported) {
    m_failureReported = true;
    emit copyFailed(QString::fromStdString(failure));
  }
  emit attemptEnded();
}

RecoveryCopy RecoveryKeeper::copyOfNow() const {
  const Origin origin = m_origin();
  return RecoveryCopy{origin.fileName, origin.base, m_lines.snapshot(), origin.codePage};
}

RecoverySlot *RecoveryKeeper::slot(std::string *failure) {
  if (m_slot) return &*m_slot;
  try {
    m_slot = RecoverySlot::create(m_directory);
    return &*m_slot;
  } catch (const std::exception &e) {
    if (failure) *failure = e.what();
    return nullptr;
  }
}

std::string RecoveryKeeper::writeNow() {
  m_delay.stop();
  m_copyAfterWrite = false;
  // Nothing the writer still holds may land after this copy.
  m_writer->waitUntilIdle();
  if (!m_lines.modified()) {
    removeCopy();
    m_writer->waitUntilIdle();
    m_slot.reset(); // the process may end without its destructors: leave no lock file behind
    return {};
  }
  std::string failure;
  RecoverySlot *own = slot(&failure);
  if (!own) return failure;
  try {
    writeRecoveryFile(own->copyPath(), copyOfNow());
  } catch (const std::exception &e) {
    return e.what();
  }
  m_copyWanted = true;
  return {};
}

void RecoveryKeeper::forget() {
  m_delay.stop();
  m_copyAfterWrite = false;
  removeCopy();
}

void RecoveryKeeper::adopt(RecoverySlot slot) {
  forget();
  // The slot given up must hold nothing the writer might still put there.
  m_writer->waitUntilIdle();
  m_slot = std::move(slot);
  m_copyWanted = true;
}
