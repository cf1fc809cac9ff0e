// jmq: dump, build, check, translate, compare and merge text table files from the command line.
#include "Arguments.h"
#include "CatalogueCommands.h"
#include "CliFailure.h"
#include "Commands.h"
#include "TableDiff.h"
#include "TableMerge.h"
#include "TableFile.h"
#include "Usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// What went to standard output through stdio must have arrived before success is reported.
ExitCode flushedStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw CliFailure(std::string("standard output: write error: ") + std::strerror(errno));
  return ExitCode::Success;
}

ExitCode run(const Invocation &inv) {
  switch (inv.command) {
  case Command::Help:
    std::fputs(usageText(inv.helpOn).c_str(), stdout);
    return flushedStandardOutput();
  case Command::Version:
    std::puts("jmq " JMQ_VERSION);
    return flushedStandardOutput();
  case Command::Dump:
    return runDump(inv);
  case Command::Build:
    return runBuild(inv);
  case Command::Check:
    return runCheck(inv);
  case Command::Export:
    return runExport(inv);
  case Command::Import:
    return runImport(inv);
  case Command::Diff:
    return runDiff(inv);
  case Command::Merge:
    return runMerge(inv);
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
  } catch (const FileError &error) {
    std::fprintf(stderr, "jmq: %s\n", messageFor(error).c_str());
    return static_cast<int>(ExitCode::Error);
  } catch (const TableError &error) {
    // A damaged table: the message names the file, what is wrong and where.
    std::fprintf(stderr, "jmq: %s\n", error.what());
    return static_cast<int>(ExitCode::Error);
  } catch (const std::bad_alloc &) {
    std::fputs("jmq: out of memory\n", stderr);
    return static_cast<int>(ExitCode::Error);
  }
}
