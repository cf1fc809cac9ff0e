/*
 * Builds the help texts of jmq as strings, and leaves printing them to the caller. One constant
 * table holds a row per command; usageText looks a command up in it and returns either that
 * command's page or, when no row matches, the page for the whole program. Both pages share the
 * synopsis line, the code page list and the footer, so a change to one of those shows in both. The
 * code page list is made from codepage::kAll at each call.
 */
#include "Usage.h"

#include <cctype>
#include <cstdio>

namespace {

// One row of the help. The summary starts in lower case and has no full stop, since the program's
// page lists it as it is, while the command's page capitalises it and adds the stop.
struct CommandUsage {
  Command command;
  const char *name;
  const char *arguments;
  const char *summary;
  const char *options; // the command's own options, one a line
  // Whether the command reads or writes entry lines, which --raw can take as stored bytes.
  bool entryLines = true;
};

// The order of the rows is the order on the program's page. An options text is pasted straight
// after the shared option lines, so each line in it must end in a line break; one that starts with
// a line break sets its prose apart from the options. Rows that leave out the last value keep
// entryLines true.
constexpr CommandUsage kCommands[] = {
    {Command::Dump, "dump", "[--codepage NAME | --raw] FILE", "print the entry lines of a table, one per line", ""},
    {Command::Build, "build", "[--codepage NAME | --raw] -o OUT FILE",
     "build the table OUT from a text of entry lines when every line passes the check",
     "  -o, --output OUT  the table to write, under exactly that name\n"},
    {Command::Check, "check", "[--lines] [--codepage NAME | --raw] FILE",
     "check a table, or with --lines a text of entry lines",
     "  --lines           FILE is a text of entry lines, not a table\n"},
    {Command::Export, "export", "[--translation TABLE] [--codepage NAME] [-o CATALOGUE] SOURCE",
     "write a table's entries as a translation catalogue (PO or XLIFF 1.2)",
     "  --translation TABLE     the translated table: its text of each name is the translation,\n"
     "                          and its names that SOURCE lacks become obsolete messages (PO)\n"
     "  --source-codepage NAME  SOURCE's code page, when it is not that of --codepage\n"
     "  --language LANG         the translation's language (PO Language, XLIFF target-language)\n"
     "  --source-language LANG  SOURCE's language, for XLIFF (en unless given)\n"
     "  --format po|xliff       the format; else from the name of -o (.po, .pot, .xlf, .xliff),\n"
     "                          else PO. A .pot is a template: every translation is empty\n"
     "  -o, --output CATALOGUE  the catalogue to write (standard output without it)\n"
     "One message per entry, in SOURCE's order: the entry's name as the key (PO msgctxt, XLIFF\n"
     "id), SOURCE's text as the text to translate.\n",
     false},
    {Command::Import, "import", "[--codepage NAME] [-o OUT] SOURCE CATALOGUE",
     "write a table with the translations of a catalogue (PO or XLIFF 1.2)",
     "  --source-codepage NAME  SOURCE's code page, when it is not that of --codepage\n"
     "  -o, --output OUT        the table to write (standard output without it)\n"
     "OUT has SOURCE's entries in SOURCE's order with SOURCE's names; each has the translation\n"
     "of its name unless that is missing or fuzzy, and then SOURCE's text. A summary goes to\n"
     "standard error. A translation that the code page cannot hold, or that holds a line break\n"
     "or \"]\", and a catalogue that cannot be read stop the import with exit status 1 and\n"
     "nothing written.\n",
     false},
    {Command::Diff, "diff", "[--codepage NAME | --raw] OLD NEW",
     "compare two tables entry by entry, by name; exit 1 when they differ",
     "\nEntries added, removed, changed (both texts) and moved are printed, one line each.\n"
     "git's external diff form, PATH OLD OLD-HEX OLD-MODE NEW NEW-HEX NEW-MODE, is taken too;\n"
     "it exits 0 whether or not the tables differ, as git wants.\n"},
    {Command::Merge, "merge", "[--codepage NAME | --raw] [-o OUT] BASE OURS THEIRS",
     "merge by entry name what OURS and THEIRS changed in BASE; exit 1 on conflicts",
     "  -o, --output OUT  the table to write, in place of OURS\n"
     "\nA conflicting entry is said on standard error with its three texts and written twice,\n"
     "as \"[NAME] <<<<<<< ours] TEXT\" and \"[NAME] >>>>>>> theirs] TEXT\": lines that the check\n"
     "refuses until one is kept, without its marker, and the other deleted.\n"},
};

constexpr const char *kCodePageOptions =
    "  --codepage NAME   the code page that holds the lines' characters in the table\n"
    "  --raw             the lines are the bytes as the table stores them, in no code page\n"
    "  -h, --help        this help\n";
// The wider gap lines these up with the longer option names of export and import, whose
// descriptions start at column 26 instead of 20.
constexpr const char *kCataloguePageOption =
    "  --codepage NAME         the translation's code page; catalogues are UTF-8\n"
    "  -h, --help              this help\n";

constexpr const char *kFooter =
    "FILE may be - for standard input. Line numbers in messages count from 0.\n"
    "\n"
    "Exit status: 0 success, 1 the check found broken lines or a line holds a character\n"
    "that the code page cannot hold, 2 usage errors and unreadable or damaged files.\n";

// Pads a name to 14 characters and a script to 20, so that a second column put after it lines up.
// The buffer holds 47 characters and snprintf cuts what goes beyond.
std::string column(codepage::Id id) {
  const codepage::CodePage &page = codepage::CodePage::of(id);
  char text[48];
  std::snprintf(text, sizeof text, "%-14s%-20s", std::string(page.name()).c_str(), std::string(page.script()).c_str());
  return text;
}

// The code pages by name and script, in two columns, and what auto does.
std::string codePages() {
  std::string text = "Entry lines are \"[NAME] text\" in UTF-8, their characters held in the table in a\n"
                     "code page: windows-1252 unless --codepage names another (windows-1251 may also be\n"
                     "written cp1251 or 1251, in any case):\n";
  // Rounded up, so that an odd count puts the extra page in the left column: 9 pages give 5 rows,
  // with pages 0 to 4 on the left and 5 to 8 on the right, and the last row has no right half.
  const std::size_t rows = (codepage::kAll.size() + 1) / 2;
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line = "  " + column(codepage::kAll[row]);
    if (row + rows < codepage::kAll.size()) line += column(codepage::kAll[row + rows]);
    // Drops the padding that column leaves at the end of the line.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text + "  auto          the code page guessed from the texts, said on standard error\n"
                "                (windows-1252 when they tell nothing)\n";
}

std::string synopsis(const CommandUsage &usage) { return std::string("jmq ") + usage.name + " " + usage.arguments; }

std::string jmqUsage() {
  std::string text = "Usage:\n";
  for (const CommandUsage &usage : kCommands) text += "  " + synopsis(usage) + "\n";
  text += "  jmq COMMAND --help | jmq --help | jmq --version\n\n";
  for (const CommandUsage &usage : kCommands) {
    // A summary may have up to 117 characters: with the indent, the name's 7 columns and the line
    // break it fills the 127 that fit. A longer one would lose its line break and run into the
    // next row. A name of 7 letters would touch its summary.
    char line[128];
    std::snprintf(line, sizeof line, "  %-7s%s\n", usage.name, usage.summary);
    text += line;
  }
  return text + "\n" + codePages() + "--raw reads and writes the bytes as stored instead.\n\n" + kFooter;
}

std::string commandUsage(const CommandUsage &usage) {
  std::string summary = usage.summary;
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  const char *pageOptions = usage.entryLines ? kCodePageOptions : kCataloguePageOption;
  return "Usage: " + synopsis(usage) + "\n" + summary + ".\n\nOptions:\n" + pageOptions + usage.options + "\n" +
         codePages() + "\n" + kFooter;
}

} // namespace

// The search compares the command and not its position, so rows can be reordered freely.
std::string usageText(Command command) {
  for (const CommandUsage &usage : kCommands)
    if (usage.command == command) return commandUsage(usage);
  return jmqUsage();
}
