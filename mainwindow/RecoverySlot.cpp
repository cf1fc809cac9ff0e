#include "RecoverySlot.h"

#include "FileNames.h"
#include "SaveTemporary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

const QString kCopySuffix = QStringLiteral(".copy");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kDamagedSuffix = QStringLiteral(".damaged");

[[noreturn]] void fail(const QString &what) {
  throw std::runtime_error(what.toStdString() + ": " + std::generic_category().message(errno));
}

// Whether the descriptor still stands for the file at `path`: the owner may have removed the
// lock file between our open and our lock, and a lock on a removed file protects nothing.
bool isFileAt(int fd, const QString &path) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

void makePrivateFolder(const QString &directory) {
  const QString parent = QFileInfo(directory).path();
  if (parent != directory && !QFileInfo(parent).isDir()) makePrivateFolder(parent);
  if (::mkdir(QFile::encodeName(directory).constData(), 0700) == 0 || errno == EEXIST) {
    if (QFileInfo(directory).isDir()) return;
    errno = ENOTDIR;
  }
  fail(QStringLiteral("Cannot create the folder ") + directory);
}

QString recoveryDirectory() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/jmq-editor");
}

RecoverySlot::RecoverySlot(QString directory, QString id, int lockFd)
    : m_directory(std::move(directory)), m_id(std::move(id)), m_lockFd(lockFd) {}

RecoverySlot::RecoverySlot(RecoverySlot &&other) noexcept
    : m_directory(std::move(other.m_directory)), m_id(std::move(other.m_id)),
      m_lockFd(std::exchange(other.m_lockFd, -1)) {}

RecoverySlot &RecoverySlot::operator=(RecoverySlot &&other) noexcept {
  if (this == &other) return *this;
  release();
  m_directory = std::move(other.m_directory);
  m_id = std::move(other.m_id);
  m_lockFd = std::exchange(other.m_lockFd, -1);
  return *this;
}

RecoverySlot::~RecoverySlot() { release(); }

void RecoverySlot::release() {
  if (m_lockFd < 0) return;
  // Removed while still locked, so that nobody takes the emptied slot for a left one.
  if (!QFileInfo::exists(copyPath())) QFile::remove(lockPath());
  ::close(std::exchange(m_lockFd, -1));
}

QString RecoverySlot::copyPath() const { return m_directory + QLatin1Char('/') + m_id + kCopySuffix; }
QString RecoverySlot::lockPath() const { return m_directory + QLatin1Char('/') + m_id + kLockSuffix; }

QDateTime RecoverySlot::copyWritten() const { return QFileInfo(copyPath()).lastModified(); }

void RecoverySlot::discard() && {
  QFile::remove(copyPath());
  release();
}

QString RecoverySlot::setAside() && {
  const QString aside = m_directory + QLatin1Char('/') + m_id + kDamagedSuffix;
  const bool moved = ::rename(QFile::encodeName(copyPath()).constData(), QFile::encodeName(aside).constData()) == 0;
  release();
  return moved ? aside : QString();
}

RecoverySlot RecoverySlot::create(const QString &directory) {
  makePrivateFolder(directory);
  const QString id = QStringLiteral("%1-%2")
                         .arg(::getpid())
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
  const QString lockPath = directory + QLatin1Char('/') + id + kLockSuffix;
  const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail(QStringLiteral("Cannot create ") + lockPath);
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  const int error = errno;
  if (locked && isFileAt(fd, lockPath)) return RecoverySlot(directory, id, fd);
  ::close(fd);
  // A start that clears away lock files without a copy may have taken this one in the moment
  // between its creation and the lock: try again under another id.
  if (locked || error == EWOULDBLOCK) return create(directory);
  errno = error;
  fail(QStringLiteral("Cannot lock ") + lockPath);
}

std::optional<RecoverySlot> RecoverySlot::lock(const QString &directory, const QString &id) {
  const QString path = directory + QLatin1Char('/') + id + kLockSuffix;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isFileAt(fd, path)) {
    ::close(fd);
    return std::nullopt;
  }
  return RecoverySlot(directory, id, fd);
}

std::vector<RecoverySlot> RecoverySlot::claimLeftCopies(const QString &directory) {
  // Copies that a killed process was writing when it ended: half-written temporaries.
  removeLeftTemporaries(filenames::toBytes(directory).toStdString());
  // Lock files without a copy, of processes that no longer run (killed after a save), go.
  for (const QFileInfo &lockFile : QDir(directory).entryInfoList({QStringLiteral("*") + kLockSuffix}, QDir::Files)) {
    const QString id = lockFile.fileName().chopped(kLockSuffix.size());
    if (QFileInfo::exists(directory + QLatin1Char('/') + id + kCopySuffix)) continue;
    lock(directory, id); // taken and given up at once: the slot removes a lock file without a copy
  }
  std::vector<RecoverySlot> claimed;
  const QFileInfoList copies =
      QDir(directory).entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time);
  for (const QFileInfo &copy : copies) {
    // Nothing when its process runs, or another start took it just now.
    if (auto slot = lock(directory, copy.fileName().chopped(kCopySuffix.size()))) claimed.push_back(std::move(*slot));
  }
  return claimed;
}
