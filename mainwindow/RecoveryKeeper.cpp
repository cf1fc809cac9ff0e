#include "RecoveryKeeper.h"

#include "RecoveryWriter.h"
#include "model/EditorModel.h"

#include <QElapsedTimer>

#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr std::chrono::seconds kDelay{5};
// One slice of the copy lasts about this long: a small part of a frame, so that a slice and a
// keystroke together still fit in one.
constexpr qint64 kSliceNs = 1'000'000;
// Lines copied between two looks at the clock.
constexpr std::size_t kLinesPerStep = 256;

} // namespace

RecoveryKeeper::RecoveryKeeper(const EditorModel &model, QString directory,
                               std::function<Origin()> origin, QObject *parent)
    : QObject(parent), m_model(model), m_directory(std::move(directory)), m_origin(std::move(origin)) {
  m_delay.setSingleShot(true);
  m_delay.setInterval(kDelay);
  connect(&m_delay, &QTimer::timeout, this, &RecoveryKeeper::delayEnded);
  // The writer reports from its own thread; the report is handled on this one.
  m_writer = std::make_unique<RecoveryWriter>([this](const std::string &failure, std::optional<PackedLines> written) {
    auto lines = std::make_shared<std::optional<PackedLines>>(std::move(written));
    QMetaObject::invokeMethod(
        this, [this, failure, lines] { jobDone(failure, std::move(*lines)); }, Qt::QueuedConnection);
  });
}

// The writer finishes its jobs before the slot (and with it the lock) goes.
RecoveryKeeper::~RecoveryKeeper() { m_writer.reset(); }

void RecoveryKeeper::linesEdited(int index, int removed, int inserted) {
  // An edit during a copy becomes part of it; otherwise it starts the delay, unless one runs.
  if (m_copying) {
    m_snapshot.linesEdited(m_model, index, removed, inserted);
    return;
  }
  if (!m_delay.isActive()) m_delay.start();
}

void RecoveryKeeper::linesReplaced() {
  if (m_copying) {
    m_snapshot.restart();
    return;
  }
  if (!m_delay.isActive()) m_delay.start();
}

void RecoveryKeeper::delayEnded() {
  if (m_writing) {
    m_copyAfterWrite = true;
    return;
  }
  if (!m_model.modified()) {
    removeCopy();
    return;
  }
  m_copying = true;
  m_snapshot.restart();
  copySlice();
}

void RecoveryKeeper::copySlice() {
  if (!m_copying) return; // forgotten or written at once meanwhile
  QElapsedTimer slice;
  slice.start();
  while (!m_snapshot.copyMore(m_model, kLinesPerStep)) {
    if (slice.nsecsElapsed() < kSliceNs) continue;
    // The rest after the events that are waiting.
    QTimer::singleShot(0, this, &RecoveryKeeper::copySlice);
    return;
  }
  m_copying = false;
  if (m_model.modified())
    writeSnapshot();
  else
    removeCopy(); // undone back to the saved text while the copy was taken
}

void RecoveryKeeper::writeSnapshot() {
  std::string failure;
  RecoverySlot *own = slot(&failure);
  if (!own) {
    jobDone(failure, std::nullopt);
    return;
  }
  const Origin origin = m_origin();
  m_writer->write(own->copyPath(), RecoveryCopy{origin.fileName, origin.base, m_snapshot.take()});
  m_copyWanted = true;
  m_writing = true;
}

void RecoveryKeeper::removeCopy() {
  if (!m_slot || !m_copyWanted) return;
  m_writer->remove(m_slot->copyPath());
  m_copyWanted = false;
}

void RecoveryKeeper::jobDone(const std::string &failure, std::optional<PackedLines> written) {
  if (written) {
    m_writing = false;
    m_snapshot.giveBack(std::move(*written));
    if (std::exchange(m_copyAfterWrite, false)) delayEnded();
  }
  if (failure.empty()) {
    m_failureReported = false;
    emit copyUpdated();
    return;
  }
  if (m_failureReported) return;
  m_failureReported = true;
  emit copyFailed(QString::fromStdString(failure));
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
  m_copying = false;
  m_copyAfterWrite = false;
  // Nothing the writer still holds may land after this copy.
  m_writer->waitUntilIdle();
  if (!m_model.modified()) {
    removeCopy();
    m_writer->waitUntilIdle();
    m_slot.reset(); // the process may end without its destructors: leave no lock file behind
    return {};
  }
  std::string failure;
  RecoverySlot *own = slot(&failure);
  if (!own) return failure;
  m_snapshot.restart();
  m_snapshot.copyMore(m_model, std::numeric_limits<std::size_t>::max());
  const Origin origin = m_origin();
  RecoveryCopy copy{origin.fileName, origin.base, m_snapshot.take()};
  try {
    writeRecoveryFile(own->copyPath(), copy);
  } catch (const std::exception &e) {
    return e.what();
  }
  m_snapshot.giveBack(std::move(copy.lines));
  m_copyWanted = true;
  return {};
}

void RecoveryKeeper::forget() {
  m_delay.stop();
  m_copying = false;
  m_copyAfterWrite = false;
  m_snapshot = LineSnapshot(); // the memory of a document that may stay unmodified for long
  removeCopy();
}

void RecoveryKeeper::adopt(RecoverySlot slot) {
  forget();
  // The slot given up must hold nothing the writer might still put there.
  m_writer->waitUntilIdle();
  m_slot = std::move(slot);
  m_copyWanted = true;
}
