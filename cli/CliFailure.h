#pragma once
// An error that ends a jmq command: its message (without the "jmq: " prefix) and exit code.

#include <stdexcept>
#include <string>

class FileError;

enum class ExitCode { Success = 0, CheckFailed = 1, Error = 2 };

class CliFailure : public std::runtime_error {
public:
  CliFailure(const std::string &message, ExitCode code = ExitCode::Error)
      : std::runtime_error(message), m_code(code) {}
  ExitCode code() const { return m_code; }

private:
  ExitCode m_code;
};

// Says `message` on standard error after "jmq: ", without ending the command.
void warn(const std::string &message);

// How jmq words a file that cannot be opened, read or written: the name, what failed and the
// system's reason, once.
std::string messageFor(const FileError &error);
