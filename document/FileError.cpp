/*
 * Builds the report in the constructor that takes a reason; the two errno constructors turn the
 * number into text, delegate to that one and then store the number.
 */
#include "FileError.h"

#include <cstring>

namespace {

std::string describe(FileError::Action action, const std::string &path, const std::string &reason) {
  switch (action) {
  case FileError::Action::Open:
    return "Cannot open file " + path + "\n" + reason;
  case FileError::Action::Read:
    return "Cannot read file " + path + "\n" + reason;
  case FileError::Action::Create:
    break;
  }
  return "Cannot create file " + path + "\n" + reason;
}

} // namespace

FileError::FileError(Action action, std::string path, int error)
    : FileError(action, std::move(path), std::string(std::strerror(error))) {
  // The delegated constructor leaves m_error at 0, so the number is set afterwards.
  m_error = error;
}

// leftBehind becomes part of the reason, so reason() returns both lines.
FileError::FileError(Action action, std::string path, int error, const std::string &leftBehind)
    : FileError(action, std::move(path), std::string(std::strerror(error)) + "\n" + leftBehind) {
  m_error = error;
}

// The base is built first, so describe reads path and reason before the members move them away.
FileError::FileError(Action action, std::string path, std::string reason)
    : TableError(describe(action, path, reason)), m_action(action), m_path(std::move(path)),
      m_reason(std::move(reason)) {}

FileError FileError::notARegularFile(Action action, std::string path) {
  return FileError(action, std::move(path), std::string("Not a regular file"));
}
