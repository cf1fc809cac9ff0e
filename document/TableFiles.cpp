// Reading and writing whole table files.
#include "MemoryAdvice.h"
#include "TableReader.h"

#include <QFile>
#include <QFileInfo>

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
