// Reading and writing whole table files.
#include "MemoryAdvice.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::string readTableFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw TableError("Cannot open file " + path.toStdString());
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
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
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

} // namespace

void writeFileAtomically(const QString &path, const std::string &image) {
  const auto failure = [&path] { return TableError("Cannot create file " + path.toStdString()); };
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
