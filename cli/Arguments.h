#pragma once
// The command line of jmq, parsed into what to do.

#include <string>
#include <vector>

enum class Command { Help, Version, Dump, Build, Check };
enum class Encoding { Utf8, Raw };
enum class CheckInput { Table, Lines };

struct Invocation {
  Command command = Command::Help;
  Encoding encoding = Encoding::Utf8;
  CheckInput checkInput = CheckInput::Table;
  std::string file;   // the input; "-" is standard input
  std::string output; // build only
};

// Throws CliFailure (exit code 2) for a command line that jmq does not understand.
Invocation parseArguments(const std::vector<std::string> &args);

// The text of --help.
const char *usageText();
