/*
 * Turns the argument list into one Invocation, or throws at the first thing it cannot accept. The
 * first argument picks the command; one loop then takes the rest, setting options straight into
 * the Invocation and gathering file names in a local list. Checks that depend on several arguments
 * wait until the loop is over, because options and files may come in any order. The Invocation is
 * passed by reference through the helpers, and its command, set before the loop, decides which
 * options they accept.
 */
#include "Arguments.h"

#include "CliFailure.h"

#include <cctype>

namespace {

// Never returns, which lets commandNamed and formatNamed end in a call to it without a return
// value.
[[noreturn]] void usageError(const std::string &what) {
  throw CliFailure(what + "\nTry 'jmq --help'.");
}

Command commandNamed(const std::string &name) {
  if (name == "dump") return Command::Dump;
  if (name == "build") return Command::Build;
  if (name == "check") return Command::Check;
  if (name == "export") return Command::Export;
  if (name == "import") return Command::Import;
  if (name == "diff") return Command::Diff;
  if (name == "merge") return Command::Merge;
  usageError("unknown command '" + name + "'");
}

// diff takes OLD and NEW, or the seven arguments git gives an external diff; merge takes BASE,
// OURS and THEIRS, and writes into OURS unless -o names another file.
void takeTables(Invocation &inv, const std::string &name, std::vector<std::string> files) {
  const bool diff = inv.command == Command::Diff;
  // The count is checked before any element is read, so files[1] below exists.
  if (diff ? files.size() != 2 && files.size() != 7 : files.size() != 3)
    usageError(name + ": " + (diff ? "OLD and NEW" : "BASE, OURS and THEIRS") + " are needed, and no more");
  if (!diff && inv.output.empty() && files[1] == "-") usageError("merge: OURS is standard input, so -o OUT is needed");
  inv.files = std::move(files);
}

bool isHelp(const std::string &arg) { return arg == "--help" || arg == "-h"; }

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values, which a plain char holding a non-ASCII byte can
  // have, hence the cast to unsigned char first.
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A name of one of Unicode's encodings, which a table's single bytes cannot be.
bool namesUnicode(const std::string &name) {
  const std::string lower = lowerCase(name);
  return lower.starts_with("utf") || lower.starts_with("ucs") || lower == "unicode";
}

// "auto", or a name of a code page in any of its spellings, in any letter case.
void takeCodePage(Encoding &encoding, codepage::Id &codePage, const std::string &name) {
  if (lowerCase(name) == "auto") {
    encoding = Encoding::GuessedCodePage;
    return;
  }
  const auto id = codepage::CodePage::byName(name);
  if (!id) {
    // Only the wording of the error depends on this: "UTF-8" is refused like any other unknown
    // name, but with a hint on what the option means.
    const std::string unicode = namesUnicode(name) ? " (entry lines are always UTF-8; --codepage names the code "
                                                     "page the table holds their characters in)"
                                                   : "";
    usageError("unknown code page '" + name + "'" + unicode + "; the known ones are " +
               codepage::CodePage::knownNames() + " and auto");
  }
  // Set even though it is the default, so that a later option overrides an earlier one: after
  // "--codepage auto --codepage 1252" the named page holds, not the guess.
  encoding = Encoding::CodePage;
  codePage = *id;
}

bool isCatalogueCommand(Command command) { return command == Command::Export || command == Command::Import; }

CatalogueFormat formatNamed(const std::string &name) {
  if (name == "po") return CatalogueFormat::Po;
  if (name == "xliff") return CatalogueFormat::Xliff;
  usageError("unknown catalogue format '" + name + "'; the known ones are po and xliff");
}

// The options of export and import; false when `arg` is none of them.
template <class Value> bool takeCatalogueOption(Invocation &inv, const std::string &arg, Value value) {
  CatalogueOptions &options = inv.catalogue;
  const bool exporting = inv.command == Command::Export;
  if (arg == "--source-codepage") {
    takeCodePage(options.sourceEncoding, options.sourceCodePage, value("a code page name or auto"));
    // Also set for "auto", so it records that the option was given, not that a particular page was
    // chosen.
    options.sourceCodePageNamed = true;
  } else if (arg == "--translation" && exporting) {
    options.translation = value("a table");
  } else if (arg == "--language" && exporting) {
    options.language = value("a language code");
  } else if (arg == "--source-language" && exporting) {
    options.sourceLanguage = value("a language code");
  } else if (arg == "--format" && exporting) {
    options.format = formatNamed(value("po or xliff"));
  } else if (arg == "-o" || arg == "--output") {
    inv.output = value("a file name");
  } else {
    // An export-only option given to import ends here too, and the caller reports it as unknown.
    return false;
  }
  return true;
}

// Import names its catalogue after the table; --raw has no place in a catalogue, whose texts are
// always UTF-8.
void takeCatalogueFiles(Invocation &inv, std::vector<std::string> &files, bool raw) {
  const std::string name = inv.command == Command::Export ? "export" : "import";
  if (raw) usageError(name + ": --raw does not apply: a catalogue's texts are UTF-8");
  if (inv.command != Command::Import) return;
  if (files.size() == 1) usageError("import: no catalogue given (jmq import SOURCE CATALOGUE)");
  // Taking the catalogue off the list leaves the one table that the caller's general checks
  // expect. With "import a.tbl b.po", b.po goes to the catalogue and a.tbl stays; with no files or
  // three, the list is left alone and those checks refuse it.
  if (files.size() == 2) {
    inv.catalogue.file = files.back();
    files.pop_back();
  }
}

// Options may stand before or after the file; "--" ends them, and "-" is a file (standard input).
void parseCommandArguments(Invocation &inv, const std::vector<std::string> &args, std::size_t first) {
  const std::string &name = args[first - 1];
  std::vector<std::string> files;
  bool optionsEnded = false, raw = false, codePageNamed = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Moves i on to the value, so the loop does not see it again. The next argument is taken
    // whatever it looks like: "-o --raw" names an output file "--raw".
    const auto value = [&](const char *what) -> const std::string & {
      if (i + 1 >= args.size()) usageError("option '" + arg + "' needs " + what);
      return args[++i];
    };
    // After "--" everything is a file name, so "dump -- --raw" reads a file called "--raw". An
    // empty argument counts as a file too.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (isHelp(arg)) {
      // The command must be saved before Help replaces it. Returning at once skips the checks
      // after the loop, so "build --help" needs neither input nor output.
      inv.helpOn = inv.command;
      inv.command = Command::Help;
      return;
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg == "--codepage") {
      takeCodePage(inv.encoding, inv.codePage, value("a code page name or auto"));
      codePageNamed = true;
    } else if (arg == "--lines" && inv.command == Command::Check) {
      inv.checkInput = CheckInput::Lines;
    } else if ((arg == "-o" || arg == "--output") && (inv.command == Command::Build || inv.command == Command::Merge)) {
      inv.output = value("a file name");
    } else if (!isCatalogueCommand(inv.command) || !takeCatalogueOption(inv, arg, value)) {
      // The catalogue options are tried only for export and import, and last. An option that
      // exists but belongs to another command, such as --lines with dump, also falls through to
      // this error.
      usageError("unknown option '" + arg + "' for " + name);
    }
  }
  // Raw lines are the stored bytes themselves: no code page comes between them and the table.
  if (raw && codePageNamed)
    usageError(name + ": --raw and --codepage exclude each other (--raw lines are in no code page)");
  if (raw) inv.encoding = Encoding::Raw;
  // Must come before the file counts below, which would otherwise refuse import's second file.
  if (isCatalogueCommand(inv.command)) takeCatalogueFiles(inv, files, raw);
  // These two fill inv.files and leave inv.file empty, so the single-input checks below do not
  // concern them.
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
  // A fresh Invocation already has Help for both command and helpOn, which asks for the general
  // help. Anything after the word is ignored.
  if (isHelp(first) || first == "help") return inv;
  if (first == "--version") {
    inv.command = Command::Version;
    return inv;
  }
  if (!first.empty() && first[0] == '-') usageError("unknown option '" + first + "'");
  inv.command = commandNamed(first);
  // The 1 is where the command's own arguments start; the callee reads the command's name from the
  // place just before it.
  parseCommandArguments(inv, args, 1);
  return inv;
}
