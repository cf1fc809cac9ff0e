// Reading and writing whole table files.
#include "FileNames.h"
#include "MemoryAdvice.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string readTableFile(const QString &path) {
  QFile file;
  if (!filenames::openForReading(file, path).isEmpty()) throw TableError("Cannot open file " + path.toStdString());
  std::string image;
  // One byte more than the size, so that a file read whole is seen to end without growing.
  if (!file.isSequential()) {
    image.reserve(static_cast<std::size_t>(file.size()) + 1);
    adviseHugePages(image.data(), image.capacity());
  }
  // Read to the end rather than trusting the size: pipes have none, and a file may change.
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t at = image.size();
    const std::size_t chunk = image.capacity() > at ? image.capacity() - at : kChunk;
    image.resize(at + chunk);
    const qint64 got = file.read(image.data() + at, static_cast<qint64>(chunk));
    if (got < 0) throw TableError("Cannot read file " + path.toStdString() + ": " + file.errorString().toStdString());
    image.resize(at + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return image;
}

bool isExistingFile(const QString &path) {
  const filenames::FileKind kind = filenames::kindOf(path);
  return kind != filenames::FileKind::Missing && kind != filenames::FileKind::Directory;
}

namespace {

// Writes every byte to an open device; false when it takes fewer.
bool writeAll(QIODevice &device, const std::string &image) {
  const char *data = image.data();
  qint64 left = static_cast<qint64>(image.size());
  while (left > 0) {
    const qint64 written = device.write(data, left);
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

// Writes every byte to a file descriptor; false when it takes fewer.
bool writeAll(int fd, const std::string &image) {
  const char *data = image.data();
  std::size_t left = image.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The same steps as QSaveFile, on the name's bytes, for a name that Qt's file classes cannot
// spell: a new file beside the target, written whole and flushed to the disk, then renamed
// over the target. The target keeps its permissions; a new one gets the usual ones.
bool replaceByBytes(const QByteArray &target, const std::string &image) {
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or a pipe is written directly, as below.
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, image);
    return ::close(fd) == 0 && written;
  }
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const bool done = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, image) &&
                    ::fsync(fd) == 0;
  if (::close(fd) == 0 && done && ::rename(temporary.constData(), target.constData()) == 0)
    return true;
  ::unlink(temporary.constData());
  return false;
}

} // namespace

void writeFileAtomically(const QString &path, const std::string &image) {
  const auto failure = [&path] { return TableError("Cannot create file " + path.toStdString()); };
  if (!filenames::qtReaches(path)) {
    if (!replaceByBytes(filenames::toBytes(path), image)) throw failure();
    return;
  }
  // A device or a pipe (/dev/stdout, a named pipe) cannot be replaced by renaming a finished
  // file over it: it is written directly. Only regular files are replaced atomically.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile() && !info.isDir()) {
    QFile device(path);
    if (!device.open(QIODevice::WriteOnly) || !writeAll(device, image) || !device.flush()) throw failure();
    return;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw failure();
  if (!writeAll(file, image)) {
    file.cancelWriting();
    throw failure();
  }
  // commit() renames the finished file over the old one, so a failure leaves the old file whole.
  if (!file.commit()) throw failure();
}
