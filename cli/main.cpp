// jmq: dump, build and check text table files from the command line.
#include "Arguments.h"
#include "CliFailure.h"
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

ExitCode run(const Invocation &inv) {
  switch (inv.command) {
  case Command::Help:
    std::fputs(usageText(), stdout);
    return ExitCode::Success;
  case Command::Version:
    std::puts("jmq " JMQ_VERSION);
    return ExitCode::Success;
  case Command::Dump:
    return runDump(inv);
  case Command::Build:
    return runBuild(inv);
  case Command::Check:
    return runCheck(inv);
  }
  return ExitCode::Error;
}

} // namespace

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return static_cast<int>(run(parseArguments(args)));
  } catch (const CliFailure &failure) {
    std::fprintf(stderr, "jmq: %s\n", failure.what());
    return static_cast<int>(failure.code());
  } catch (const std::bad_alloc &) {
    std::fputs("jmq: out of memory\n", stderr);
    return static_cast<int>(ExitCode::Error);
  }
}
