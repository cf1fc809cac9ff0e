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
  if (name == "diff") return Command::Diff;
  if (name == "merge") return Command::Merge;
  usageError("unknown command '" + name + "'");
}

// diff takes OLD and NEW, or the seven arguments git gives an external diff; merge takes BASE,
// OURS and THEIRS, and writes into OURS unless -o names another file.
void takeTables(Invocation &inv, const std::string &name, std::vector<std::string> files) {
  const bool diff = inv.command == Command::Diff;
  if (diff ? files.size() != 2 && files.size() != 7 : files.size() != 3)
    usageError(name + ": " + (diff ? "OLD and NEW" : "BASE, OURS and THEIRS") + " are needed, and no more");
  if (!diff && inv.output.empty() && files[1] == "-") usageError("merge: OURS is standard input, so -o OUT is needed");
  inv.files = std::move(files);
}

bool isHelp(const std::string &arg) { return arg == "--help" || arg == "-h"; }

// "auto", or a name of a code page in any of its spellings.
void takeCodePage(Invocation &inv, const std::string &name) {
  if (name == "auto") {
    inv.encoding = Encoding::GuessedCodePage;
    return;
  }
  const auto id = codepage::CodePage::byName(name);
  if (!id)
    usageError("unknown code page '" + name + "'; the known ones are " + codepage::CodePage::knownNames() + " and auto");
  inv.encoding = Encoding::CodePage;
  inv.codePage = *id;
}

// Options may stand before or after the file; "--" ends them, and "-" is a file (standard input).
void parseCommandArguments(Invocation &inv, const std::vector<std::string> &args, std::size_t first) {
  const std::string &name = args[first - 1];
  std::vector<std::string> files;
  bool optionsEnded = false, raw = false, codePageNamed = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string &arg = args[i];
    const auto value = [&](const char *what) -> const std::string & {
      if (i + 1 >= args.size()) usageError("option '" + arg + "' needs " + what);
      return args[++i];
    };
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (isHelp(arg)) {
      inv.helpOn = inv.command;
      inv.command = Command::Help;
      return;
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg == "--codepage") {
      takeCodePage(inv, value("a code page name or auto"));
      codePageNamed = true;
    } else if (arg == "--lines" && inv.command == Command::Check) {
      inv.checkInput = CheckInput::Lines;
    } else if ((arg == "-o" || arg == "--output") && (inv.command == Command::Build || inv.command == Command::Merge)) {
      inv.output = value("a file name");
    } else {
      usageError("unknown option '" + arg + "' for " + name);
    }
  }
  // Raw lines are the stored bytes themselves: no code page comes between them and the table.
  if (raw && codePageNamed)
    usageError(name + ": --raw and --codepage exclude each other (--raw lines are in no code page)");
  if (raw) inv.encoding = Encoding::Raw;
  if (inv.command == Command::Diff || inv.command == Command::Merge) return takeTables(inv, name, std::move(files));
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
  if (isHelp(first) || first == "help") return inv;
  if (first == "--version") {
    inv.command = Command::Version;
    return inv;
  }
  if (!first.empty() && first[0] == '-') usageError("unknown option '" + first + "'");
  inv.command = commandNamed(first);
  parseCommandArguments(inv, args, 1);
  return inv;
}
