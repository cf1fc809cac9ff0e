/*
 * Turns a RecoveryCopy into bytes and back. On the way out, the header and the lines are gathered
 * into large chunks, which an atomic file write takes one by one; on the way in, a cursor walks
 * the bytes of the file and checks each field before the next is read. The writing and the parsing
 * of the header are mirror images: a field added, dropped or moved in one has to change in the
 * other, under a new magic. Failures found here surface as a std::runtime_error that names the
 * path.
 */
#include "RecoveryFile.h"

#include "AtomicWrite.h"
#include "ByteCursor.h"
#include "FileNames.h"
#include "LittleEndian.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <span>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::string_view kMagic = "JMQ RECOVERY 2\n";
// Copies of the first layout, without their code page.
constexpr std::string_view kFirstMagic = "JMQ RECOVERY 1\n";
// The longest name a copy may carry; longer ones mean the header is damaged.
constexpr std::uint32_t kMaxNameBytes = 1 << 16;
// The exists byte and four 64-bit numbers: 33 bytes.
constexpr std::size_t kStampBytes = 1 + 4 * 8;
// The largest header the parser accepts: 15 + 4 + 65536 + 33 + 1 + 255 + 8 = 65852 bytes. It has
// to grow with the layout, or readRecoveryHeader would cut a long header short.
constexpr std::size_t kMaxHeaderBytes = kMagic.size() + 4 + kMaxNameBytes + kStampBytes + 1 + 255 + 8;
// Lines go out in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 20;

[[noreturn]] void fail(const QString &path, const std::string &what) {
  throw std::runtime_error("Recovery copy " + path.toStdString() + ": " + what);
}

std::string header(const RecoveryCopy &copy) {
  std::string out(kMagic);
  const QByteArray name = filenames::toBytes(copy.fileName);
  littleendian::appendU32(out, static_cast<std::uint32_t>(name.size()));
  out.append(name.constData(), static_cast<std::size_t>(name.size()));
  out.push_back(copy.base.exists ? 1 : 0);
  littleendian::appendU64(out, copy.base.device);
  littleendian::appendU64(out, copy.base.inode);
  // Signed values travel as their unsigned bit pattern and are cast back on reading, so -1 comes
  // back as -1.
  littleendian::appendU64(out, static_cast<std::uint64_t>(copy.base.size));
  littleendian::appendU64(out, static_cast<std::uint64_t>(copy.base.modifiedNs));
  const std::string_view codePage = codepage::CodePage::of(copy.codePage).name();
  // The length has a single byte, so a code page name may have at most 255 bytes.
  out.push_back(static_cast<char>(codePage.size()));
  out += codePage;
  littleendian::appendU64(out, copy.lines.size());
  return out;
}

// The copy in parts of about kWriteChunk bytes: the header, then the lines.
void writeLines(const WritePart &write, const RecoveryCopy &copy) {
  std::string chunk = header(copy);
  // A chunk that goes round the loop again is below kWriteChunk, so the 4 extra bytes leave room
  // for the next line's length; a long line may still make the string grow.
  chunk.reserve(std::max(chunk.size(), kWriteChunk) + 4);
  std::array<std::string_view, 256> batch;
  const std::size_t total = copy.lines.size();
  // Lines are fetched up to 256 at a time, the last batch shorter: 600 lines come as 256, 256 and
  // 88.
  for (std::size_t first = 0; first < total; first += batch.size()) {
    const std::span<std::string_view> lines(batch.data(), std::min(batch.size(), total - first));
    copy.lines.read(first, lines);
    for (const std::string_view line : lines) {
      littleendian::appendU32(chunk, static_cast<std::uint32_t>(line.size()));
      chunk += line;
      if (chunk.size() < kWriteChunk) continue;
      write(chunk);
      chunk.clear();
    }
  }
  // Whatever is below the chunk size goes out here; for a document without lines that is the
  // header alone.
  write(chunk);
}

// The value of a step of the cursor, checked at once: a copy cut short says in which field, and
// no later field is read from the bytes of one that was cut.
template <class T> T whole(std::optional<T> value, const QString &path, const char *field) {
  if (!value) fail(path, std::string("cut off in ") + field);
  return *std::move(value);
}

// Reads the header; the cursor then stands on the first line.
RecoveryCopy parseHeader(ByteCursor &cursor, const QString &path, std::uint64_t &lineCount) {
  const auto magic = cursor.take(kMagic.size());
  // Both magics have the same length, so one read serves either layout.
  if (!magic || (*magic != kMagic && *magic != kFirstMagic)) fail(path, "not a recovery copy of this program");
  const std::uint32_t nameBytes = whole(cursor.readU32(), path, "the length of its file name");
  // Checked before the name is taken, which keeps an accepted header within kMaxHeaderBytes.
  if (nameBytes > kMaxNameBytes) fail(path, "its file name is " + std::to_string(nameBytes) + " bytes long");
  RecoveryCopy copy;
  copy.fileName = filenames::fromBytes(whole(cursor.take(nameBytes), path, "its file name"));
  constexpr const char *kVersion = "the version of its table";
  copy.base.exists = whole(cursor.readU8(), path, kVersion) != 0;
  copy.base.device = whole(cursor.readU64(), path, kVersion);
  copy.base.inode = whole(cursor.readU64(), path, kVersion);
  copy.base.size = static_cast<std::int64_t>(whole(cursor.readU64(), path, kVersion));
  copy.base.modifiedNs = static_cast<std::int64_t>(whole(cursor.readU64(), path, kVersion));
  // A copy of the first layout goes straight on to its line count and keeps the default code page
  // of RecoveryCopy.
  if (*magic == kMagic) {
    const std::uint8_t nameLength = whole(cursor.readU8(), path, "its code page");
    const std::string codePage = whole(cursor.take(nameLength), path, "its code page");
    const auto id = codepage::CodePage::byName(codePage);
    if (!id) fail(path, "its code page \"" + codePage + "\" is none that this program knows");
    copy.codePage = *id;
  }
  lineCount = whole(cursor.readU64(), path, "its line count");
  return copy;
}

// The file's first `atMost` bytes, or all of them.
std::string readBytes(const QString &path, std::optional<qint64> atMost) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(path, file.errorString().toStdString());
  // A file shorter than `atMost` is no error here; the parser notices what is lacking.
  const QByteArray bytes = atMost ? file.read(*atMost) : file.readAll();
  if (file.error() != QFileDevice::NoError) fail(path, file.errorString().toStdString());
  return bytes.toStdString();
}

} // namespace

void writeRecoveryFile(const QString &path, const RecoveryCopy &copy) {
  try {
    writeFileAtomically(filenames::toBytes(path).toStdString(),
                        [&copy](const WritePart &write) { writeLines(write, copy); }, SpecialTarget::Refuse,
                        NewFileAccess::OwnerOnly);
  } catch (const FileError &e) {
    fail(path, e.reason());
  }
}

RecoveryCopy readRecoveryFile(const QString &path) {
  const std::string bytes = readBytes(path, std::nullopt);
  ByteCursor cursor(bytes);
  std::uint64_t count = 0;
  RecoveryCopy copy = parseHeader(cursor, path, count);
  // Every line takes at least its 4-byte length: a larger count cannot be right.
  if (count > cursor.remaining() / 4)
    fail(path, "it counts " + std::to_string(count) + " lines in " + std::to_string(cursor.remaining()) + " bytes");
  LoadedLines lines;
  // What remains after the 4-byte lengths is text: 3 lines in 20 bytes leave 8. The check above
  // keeps this subtraction from wrapping below zero.
  lines.reserve(static_cast<std::size_t>(count), cursor.remaining() - 4 * count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto length = cursor.readU32();
    // A cut in the length and a cut in the text both end as an empty `line`, reported with the
    // line's number counted from 1.
    const auto line = length ? cursor.take(*length) : std::nullopt;
    if (!line) fail(path, "cut off in line " + std::to_string(i + 1) + " of " + std::to_string(count));
    lines.appendLine(*line);
  }
  if (cursor.remaining() != 0)
    fail(path, std::to_string(cursor.remaining()) + " bytes follow its last line");
  LineStore store;
  store.load(std::move(lines));
  // The store ends with this function; the snapshot is what carries the lines out.
  copy.lines = store.snapshot();
  return copy;
}

// The line count must be present but is dropped unchecked, so a copy whose lines are damaged can
// pass here and still be refused by readRecoveryFile.
RecoveryCopy readRecoveryHeader(const QString &path) {
  const std::string bytes = readBytes(path, static_cast<qint64>(kMaxHeaderBytes));
  ByteCursor cursor(bytes);
  std::uint64_t count = 0;
  return parseHeader(cursor, path, count);
}
