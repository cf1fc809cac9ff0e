#include "Usage.h"

#include <cctype>
#include <cstdio>

namespace {

struct CommandUsage {
  Command command;
  const char *name;
  const char *arguments;
  const char *summary;
  const char *options; // the command's own options, one a line
};

constexpr CommandUsage kCommands[] = {
    {Command::Dump, "dump", "[--codepage NAME | --raw] FILE", "print the entry lines of a table, one per line", ""},
    {Command::Build, "build", "[--codepage NAME | --raw] -o OUT FILE",
     "build the table OUT from a text of entry lines when every line passes the check",
     "  -o, --output OUT  the table to write, under exactly that name\n"},
    {Command::Check, "check", "[--lines] [--codepage NAME | --raw] FILE",
     "check a table, or with --lines a text of entry lines",
     "  --lines           FILE is a text of entry lines, not a table\n"},
};

constexpr const char *kCodePageOptions =
    "  --codepage NAME   the code page that holds the lines' characters in the table\n"
    "  --raw             the lines are the bytes as the table stores them, in no code page\n"
    "  -h, --help        this help\n";

constexpr const char *kFooter =
    "FILE may be - for standard input. Line numbers in messages count from 0.\n"
    "\n"
    "Exit status: 0 success, 1 the check found broken lines or a line holds a character\n"
    "that the code page cannot hold, 2 usage errors and unreadable or damaged files.\n";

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
  const std::size_t rows = (codepage::kAll.size() + 1) / 2;
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line = "  " + column(codepage::kAll[row]);
    if (row + rows < codepage::kAll.size()) line += column(codepage::kAll[row + rows]);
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
    char line[128];
    std::snprintf(line, sizeof line, "  %-7s%s\n", usage.name, usage.summary);
    text += line;
  }
  return text + "\n" + codePages() + "--raw reads and writes the bytes as stored instead.\n\n" + kFooter;
}

std::string commandUsage(const CommandUsage &usage) {
  std::string summary = usage.summary;
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  return "Usage: " + synopsis(usage) + "\n" + summary + ".\n\nOptions:\n" + kCodePageOptions + usage.options + "\n" +
         codePages() + "\n" + kFooter;
}

} // namespace

std::string usageText(Command command) {
  for (const CommandUsage &usage : kCommands)
    if (usage.command == command) return commandUsage(usage);
  return jmqUsage();
}
