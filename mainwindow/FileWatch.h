#pragma once
// Follows the file that the window last loaded or saved, so that changes made to it by other
// programs are noticed. A watcher reports activity on the file and its folder as it happens;
// whether the file really differs from the version the window knows is decided by its stamp
// (identity, size, modification time), taken again whenever it matters. The stamp is what
// counts: watchers miss changes (a file replaced by renaming another over it, network file
// systems), so the window also compares stamps on its own, on activation and before a save.

#include "FileIdentity.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;

// What the file system says of a file at one moment (see FileIdentity), for a file the window
// names.
struct FileStamp : FileIdentity {
  static FileStamp of(const QString &path);
};

class FileWatch : public QObject {
  Q_OBJECT
public:
  explicit FileWatch(QObject *parent = nullptr);

  // Follows `path`, whose version `known` the window now holds. For a load, `known` is taken
  // before the file is read: a change made while it was read then counts as a change.
  void follow(const QString &path, const FileStamp &known);
  // Follows no file (a new document).
  void stop();
  // Whether `path` names the followed file.
  bool follows(const QString &path) const;
  // The version of the followed file that the window holds.
  const FileStamp &known() const { return m_known; }

  // A difference from the held version that has not been reported yet. Once taken, the same
  // state of the file is not reported again; a further change is.
  enum class News { None, Changed, Vanished };
  News takeNews();

signals:
  // Something happened to the file or its folder; it may or may not have changed.
  void activity();

private:
  void watchAgain();

  QFileSystemWatcher *m_watcher;
  QString m_path; // absolute; empty when following no file
  FileStamp m_known;
  FileStamp m_reported;
};
