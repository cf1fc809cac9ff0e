/*
 * Keeps pairs of file name and code page in a text file that is parsed afresh on each call, so the
 * object holds nothing but the path. A look-up searches the parsed list. A change drops the name's
 * earlier entry, appends the new one, trims the front and writes the whole list back. An entry's
 * place in the list is the sole record of its age.
 */
#include "CodePageMemory.h"

#include "FileNames.h"
#include "RecoverySlot.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("JMQ CODE PAGES 1");
// A name longer than this is no name of a file the system can open: it is not remembered.
constexpr qsizetype kLongestName = 4096;

struct Entry {
  QByteArray name; // the system's bytes
  codepage::Id page;
};

// A file that is missing, cannot be opened or has another first line gives an empty list, not an
// error.
std::vector<Entry> readEntries(const QString &file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = in.readAll().split('\n');
  if (lines.isEmpty() || lines.front() != kFirstLine) return {};
  std::vector<Entry> entries;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray &line = lines[i];
    const qsizetype space = line.indexOf(' ');
    if (space < 0) continue;
    const auto page = codepage::CodePage::byName(line.left(space).toStdString());
    const QByteArray name = QByteArray::fromPercentEncoding(line.mid(space + 1));
    if (page && !name.isEmpty()) entries.push_back({name, *page});
  }
  return entries;
}

} // namespace

QString CodePageMemory::stateFile() { return recoveryDirectory() + QStringLiteral("/codepages"); }

std::optional<codepage::Id> CodePageMemory::pageOf(const QString &absoluteName) const {
  const QByteArray name = filenames::toBytes(absoluteName);
  const std::vector<Entry> entries = readEntries(m_file);
  // The latest choice counts: it stands last.
  const auto found = std::find_if(entries.rbegin(), entries.rend(), [&name](const Entry &e) { return e.name == name; });
  if (found == entries.rend()) return std::nullopt;
  return found->page;
}

std::string CodePageMemory::remember(const QString &absoluteName, codepage::Id page) const {
  const QByteArray name = filenames::toBytes(absoluteName);
  // A name refused here gives the same empty text as a success. The limit counts bytes before
  // percent-encoding.
  if (name.isEmpty() || name.size() > kLongestName) return {};
  std::vector<Entry> entries = readEntries(m_file);
  std::erase_if(entries, [&name](const Entry &e) { return e.name == name; });
  entries.push_back({name, page});
  // With 501 entries, end() - 500 is the second one, so just the first goes. The size test keeps
  // that subtraction from reaching before begin().
  if (entries.size() > kRemembered) entries.erase(entries.begin(), entries.end() - kRemembered);

  QByteArray text = kFirstLine + '\n';
  // Encoding turns a space into %20 and a line feed into %0A, so a name cannot break the splitting
  // in readEntries: "/a b.jmq" is written as "/a%20b.jmq".
  for (const Entry &entry : entries)
    text += QByteArray::fromStdString(std::string(codepage::CodePage::of(entry.page).name())) + ' ' +
            entry.name.toPercentEncoding("/") + '\n';
  try {
    makePrivateFolder(QFileInfo(m_file).path());
  } catch (const std::exception &e) {
    return e.what();
  }
  // Written whole beside it and renamed over it: another editor reads the old file or the new.
  QSaveFile out(m_file);
  // Without a commit, QSaveFile throws its temporary file away and the old list stays.
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
    return (m_file + QStringLiteral(": ") + out.errorString()).toStdString();
  return {};
}
