#include "CliFailure.h"

#include "TableFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace {

// "No such file or directory" reads as "no such file" after a name, as jmq has always said it.
std::string lowerCaseReason(const FileError &error) {
  if (error.error() == ENOENT) return "no such file";
  std::string reason = error.reason();
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

} // namespace

void warn(const std::string &message) { std::fprintf(stderr, "jmq: %s\n", message.c_str()); }

std::string messageFor(const FileError &error) {
  switch (error.action()) {
  case FileError::Action::Open:
    return error.path() + ": " + lowerCaseReason(error);
  case FileError::Action::Read:
    return error.path() + ": read error: " + error.reason();
  case FileError::Action::Create:
    break;
  }
  return error.path() + ": cannot create the file: " + error.reason();
}
