/*
 * Tells news by comparing the file's present stamp with two kept ones: the version the window
 * holds and the one last reported. Watcher signals just renew the watch and pass the activity on;
 * takeNews makes the comparison when it is called.
 */
#include "FileWatch.h"

#include "FileNames.h"
#include "LocalFiles.h"

#include <QFileSystemWatcher>

#include <algorithm>

FileStamp FileStamp::of(const QString &path) { return {FileIdentity::of(localPath(path))}; }

FileWatch::FileWatch(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this)) {
  // A file replaced by renaming drops out of the watch: follow the new one. The folder's
  // watch sees the file come back after it was removed.
  const auto noted = [this] {
    watchAgain();
    emit activity();
  };
  connect(m_watcher, &QFileSystemWatcher::fileChanged, this, noted);
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, noted);
}

void FileWatch::follow(const QString &path, const FileStamp &known) {
  // Has to come first, as it clears the path and both stamps set below.
  stop();
  m_path = filenames::absoluteName(path);
  m_known = known;
  m_reported = known;
  // "/a/t.jmq" gives "/a"; for "/t.jmq" the slash is at 0, and the minimum of 1 keeps "/".
  m_watcher->addPath(m_path.left(std::max<qsizetype>(1, m_path.lastIndexOf(QLatin1Char('/')))));
  watchAgain();
}

void FileWatch::stop() {
  const QStringList watched = m_watcher->files() + m_watcher->directories();
  if (!watched.isEmpty()) m_watcher->removePaths(watched);
  m_path.clear();
  m_known = m_reported = FileStamp{};
}

void FileWatch::watchAgain() {
  if (m_path.isEmpty() || m_watcher->files().contains(m_path)) return;
  if (FileStamp::of(m_path).exists) m_watcher->addPath(m_path);
}

bool FileWatch::follows(const QString &path) const {
  return !m_path.isEmpty() && filenames::absoluteName(path) == m_path;
}

FileWatch::News FileWatch::takeNews() {
  if (m_path.isEmpty()) return News::None;
  const FileStamp now = FileStamp::of(m_path);
  // Held A, now B: Changed once, then None while B stays. A file back at A is no news either.
  if (now == m_known || now == m_reported) return News::None;
  m_reported = now;
  return now.exists ? News::Changed : News::Vanished;
}
