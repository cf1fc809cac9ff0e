#include "Arguments.h"

#include "CliFailure.h"

namespace {

[[noreturn]] void usageError(const std::string &what) {
  throw CliFailure(what + "\nTry 'jmq --help'.");
}

Command commandNamed(const std::string &name) {
  if (name == "dump") return Command::Dump;
  if (name == "build") return Command::Build;
  if (name == "check") return Command::Check;
  usageError("unknown command '" + name + "'");
}

// Options may stand before or after the file; "--" ends them, and "-" is a file (standard input).
void parseCommandArguments(Invocation &inv, const std::vector<std::string> &args, std::size_t first) {
  const std::string &name = args[first - 1];
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--raw") {
      inv.encoding = Encoding::Raw;
    } else if (arg == "--lines" && inv.command == Command::Check) {
      inv.checkInput = CheckInput::Lines;
    } else if ((arg == "-o" || arg == "--output") && inv.command == Command::Build) {
      if (i + 1 >= args.size()) usageError("option '" + arg + "' needs a file name");
      inv.output = args[++i];
    } else {
      usageError("unknown option '" + arg + "' for " + name);
    }
  }
  if (files.empty()) usageError(name + ": no input file given");
  if (files.size() > 1) usageError(name + ": more than one input file given");
  inv.file = files.front();
  if (inv.command == Command::Build && inv.output.empty()) usageError("build: no output file given (-o OUT)");
}

} // namespace

Invocation parseArguments(const std::vector<std::string> &args) {
  Invocation inv;
  if (args.empty()) usageError("no command given");
  const std::string &first = args.front();
  if (first == "--help" || first == "-h" || first == "help") return inv;
  if (first == "--version") {
    inv.command = Command::Version;
    return inv;
  }
  if (!first.empty() && first[0] == '-') usageError("unknown option '" + first + "'");
  inv.command = commandNamed(first);
  parseCommandArguments(inv, args, 1);
  return inv;
}

const char *usageText() {
  return "Usage:\n"
         "  jmq dump [--raw] FILE            print the entry lines of a table, one per line\n"
         "  jmq build [--raw] -o OUT FILE    build a table from entry lines\n"
         "  jmq check [--lines] [--raw] FILE check a table, or with --lines a text of entry lines\n"
         "  jmq --help | --version\n"
         "\n"
         "Entry lines are \"[NAME] text\". They are UTF-8 text held in windows-1252;\n"
         "--raw reads and writes the bytes as stored instead. FILE may be - for standard input.\n"
         "Line numbers in messages count from 0.\n"
         "\n"
         "Exit status: 0 success, 1 the check found broken lines, 2 usage errors and\n"
         "unreadable or damaged files.\n";
}
