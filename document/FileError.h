#pragma once
// A file that cannot be opened, read or written, with the system's reason: the one error of
// every file call of the document core, for the window and for jmq alike.

#include "TextTable.h"

#include <string>

// what() is the window's report: "Cannot open file NAME", "Cannot read file NAME" or "Cannot
// create file NAME", then the reason on a line of its own. jmq words it its own way from the
// parts.
class FileError : public TableError {
public:
  enum class Action { Open, Read, Create };
  // The reason is the system's description of `error` (an errno value).
  FileError(Action action, std::string path, int error);
  // The same, and on a line after the reason what the failure left where.
  FileError(Action action, std::string path, int error, const std::string &leftBehind);
  // A reason that no errno value describes.
  FileError(Action action, std::string path, std::string reason);
  // A named pipe, a device or a socket where only a regular file will do.
  static FileError notARegularFile(Action action, std::string path);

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
