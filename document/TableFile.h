#pragma once
// The one way into and out of a table file, for the window and for jmq alike. File names are
// the bytes the system uses; every failure is a FileError that carries the system's reason.

#include "TextTable.h"

#include <string>
#include <string_view>

// A file that cannot be opened, read or written. what() is the window's report: "Cannot open
// file NAME", "Cannot read file NAME" or "Cannot create file NAME", then the reason on a line of
// its own. jmq words it its own way from the parts.
class FileError : public TableError {
public:
  enum class Action { Open, Read, Create };
  // The reason is the system's description of `error` (an errno value).
  FileError(Action action, std::string path, int error);
  // A reason that no errno value describes ("Not a regular file").
  FileError(Action action, std::string path, std::string reason);

  Action action() const { return m_action; }
  const std::string &path() const { return m_path; }
  const std::string &reason() const { return m_reason; }
  // The errno value behind the reason, or 0 when there is none.
  int error() const { return m_error; }

private:
  Action m_action;
  std::string m_path, m_reason;
  int m_error = 0;
};

// What a write does when its target exists and is not a regular file (a named pipe, a device).
enum class SpecialTarget {
  Refuse,       // the window: only regular files are saved into, and a save never blocks
  WriteThrough, // jmq: `-o /dev/stdout` or a named pipe gets the bytes where it stands
};

// Replaces the regular file at `path` (or creates it) with `image` in one step: the bytes go to
// a new file in the same folder, which is flushed to the disk and then renamed over the old
// one. Any failure on the way, the last flush included, leaves the old file byte for byte and
// removes the new one, and throws FileError(Create). A symbolic link stays a link: the file it
// names is replaced. The replaced file's permissions carry over.
void writeFileAtomically(const std::string &path, std::string_view image, SpecialTarget special);
