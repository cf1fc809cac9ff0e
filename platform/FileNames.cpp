#include "FileNames.h"

#include <QDir>
#include <QUrl>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace filenames {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
qsizetype validSequenceLength(QByteArrayView bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  qsizetype length = 0;
  unsigned char low = 0x80; // bounds of the second byte, which rule out the invalid forms
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  if (b1 < low || b1 > high) return 0;
  for (qsizetype i = 2; i < length; ++i)
    if (!isContinuation(static_cast<unsigned char>(bytes[i]))) return 0;
  return length;
}

// An escaped byte is a low surrogate on its own; the low half of a character's surrogate pair
// may have the same value, but follows the high half.
bool isEscapeAt(const QString &name, qsizetype i) {
  const char16_t unit = name[i].unicode();
  if (unit < kEscapeBase + 0x80 || unit > kEscapeBase + 0xFF) return false;
  return i == 0 || !name[i - 1].isHighSurrogate();
}

} // namespace

QString fromBytes(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    // The longest valid run is decoded in one piece.
    qsizetype end = i;
    while (end < bytes.size()) {
      const qsizetype length = validSequenceLength(bytes.sliced(end));
      if (length == 0) break;
      end += length;
    }
    if (end > i) {
      name += QString::fromUtf8(bytes.sliced(i, end - i));
      i = end;
      continue;
    }
    name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
    ++i;
  }
  return name;
}

QByteArray toBytes(const QString &name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype i = 0;
  while (i < name.size()) {
    // The longest run without escapes is encoded in one piece.
    qsizetype end = i;
    while (end < name.size() && !isEscapeAt(name, end)) ++end;
    if (end > i) {
      bytes += QStringView(name).sliced(i, end - i).toUtf8();
      i = end;
      continue;
    }
    bytes += static_cast<char>(name[i].unicode() - kEscapeBase);
    ++i;
  }
  return bytes;
}

QString localFile(const QUrl &url) {
  if (!url.isLocalFile()) return {};
  // A URL with a host names a file on another machine, which Qt spells as a network path.
  if (!url.host().isEmpty()) return url.toLocalFile();
  return fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString absoluteName(const QString &name) {
  if (name.isEmpty()) return name;
  if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  if (!folder) return name;
  return QDir::cleanPath(fromBytes(folder.get()) + QLatin1Char('/') + name);
}

FileKind kindOf(const QString &name) {
  if (name.isEmpty()) return FileKind::Missing;
  struct stat info {};
  if (::stat(toBytes(name).constData(), &info) != 0) return FileKind::Missing;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (S_ISREG(info.st_mode)) return FileKind::Regular;
  return FileKind::Other;
}

} // namespace filenames
