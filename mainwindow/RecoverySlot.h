#pragma once
// Where recovery copies live and which running process owns each of them.
//
// Every window keeps its copy under an id of its own in the recovery folder: <id>.copy is the
// copy and <id>.lock a file that the owning process holds locked (flock) for as long as it runs.
// The system drops the lock when the process ends in any way, so a copy whose lock nobody holds
// was left by a process that did not exit cleanly (killed, crashed, the session ended). A start
// may claim such a copy by taking its lock: two running windows never take each other's copies,
// and two windows starting at once never take the same one.

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// $XDG_STATE_HOME/jmq-editor, or ~/.local/state/jmq-editor when XDG_STATE_HOME is unset or not
// an absolute path.
QString recoveryDirectory();
// Makes the folder and any missing folder above it, readable by their owner only, since what
// the editor keeps there holds the user's text. Throws std::runtime_error with the system's
// reason when it cannot be made.
void makePrivateFolder(const QString &directory);

class RecoverySlot {
public:
  // A new slot of this process in `directory`, which is made when missing (readable by its
  // owner only). Throws std::runtime_error with the system's reason when it cannot be made.
  static RecoverySlot create(const QString &directory);

  // Every copy in `directory` that no running process owns, newest first, each now owned by
  // this process until its slot is given up. Lock files without a copy and half-written copies
  // that processes which no longer run left are cleared away.
  static std::vector<RecoverySlot> claimLeftCopies(const QString &directory);

  RecoverySlot(RecoverySlot &&other) noexcept;
  RecoverySlot &operator=(RecoverySlot &&other) noexcept;
  RecoverySlot(const RecoverySlot &) = delete;
  RecoverySlot &operator=(const RecoverySlot &) = delete;
  // Gives the slot up: the lock goes, and with it the lock file when no copy is left.
  ~RecoverySlot();

  QString copyPath() const;
  QDateTime copyWritten() const;
  // Removes the copy and the slot's files for good: a copy that the user gave up.
  void discard() &&;
  // Moves a copy that cannot be read out of the way of later starts, keeping its bytes for
  // whoever can tell what it is: renamed to <id>.damaged in the same folder. Returns the new
  // name, or an empty text when it could not be renamed (it then stays where it is).
  QString setAside() &&;

private:
  RecoverySlot(QString directory, QString id, int lockFd);
  QString lockPath() const;
  static std::optional<RecoverySlot> lock(const QString &directory, const QString &id);
  void release();

  QString m_directory;
  QString m_id;
  int m_lockFd = -1;
};
