#pragma once
// The file that holds a save's new text beside its target until the save is done: ".NAME.new-N",
// N a number of one to nine digits. While it exists under that name, the save that writes it
// holds an exclusive lock (flock) on it, up to and through the rename that puts it in place. The
// system drops the lock when the process ends in any way, so a temporary that nobody holds was
// left by a save that was killed, or that failed and kept it on purpose; removeLeftTemporaries
// clears such files away.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

class SaveTemporary {
public:
  // Creates and locks a temporary beside `target` with `permissions`. Throws FileError(Create)
  // for `reportedPath` with the system's reason when it cannot.
  SaveTemporary(const std::string &target, const std::string &reportedPath, mode_t permissions);
  // Removes the file, unless it was renamed or kept.
  ~SaveTemporary();
  SaveTemporary(const SaveTemporary &) = delete;
  SaveTemporary &operator=(const SaveTemporary &) = delete;

  // Open for reading and writing, until closeKeepingLock.
  int fd() const { return m_fd; }
  const std::string &path() const { return m_path; }
  // The folder it stands in, and the target's name in that folder.
  const std::string &folder() const { return m_folder; }
  const std::string &targetName() const { return m_targetName; }
  // Closes the file for writing; 0 or the errno value of a failed close (a network file system
  // reports a failed write here). The lock stays, so that no other save's clean-up takes the
  // file for a left one before it is renamed.
  int closeKeepingLock();
  // The file now stands under the target's name: nothing to remove, and the lock goes.
  void renamed();
  // The file stays when this object goes, unlocked: it holds the only whole copy of the new
  // text. A later save that succeeds removes it.
  void keep() { m_kept = true; }
  // Removes the file now, before its lock is given up.
  void remove();

private:
  bool lockedAtItsName() const;

  std::string m_folder, m_targetName;
  std::string m_path;
  int m_fd = -1;
  int m_lockFd = -1; // holds the lock once m_fd is closed
  bool m_kept = false;
};

// The name of the target in a temporary's file name, or nothing when `name` is not of the form
// that SaveTemporary gives its files.
std::optional<std::string_view> targetOfTemporary(std::string_view name);

// Removes the temporaries that saves killed on the way left in `folder`: every file whose name
// has the temporaries' form, or only those of the file `targetName` in that folder, and only
// when no running process holds it. Nothing else is touched: other names, symbolic links (not
// followed), folders, files that cannot be opened. Failures are passed over. The window calls
// the first for its recovery folder at start; a save calls the second once it is done.
void removeLeftTemporaries(const std::string &folder);
void removeLeftTemporaries(const std::string &folder, std::string_view targetName);
