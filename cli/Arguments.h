#pragma once
// The command line of jmq, parsed into what to do.

#include "codepage.h"

#include <string>
#include <vector>

enum class Command { Help, Version, Dump, Build, Check, Diff, Merge };
// How entry lines are written: UTF-8 text whose characters the table holds in a code page (one
// named, or the one guessed from the texts), or the bytes as the table stores them.
enum class Encoding { CodePage, GuessedCodePage, Raw };
enum class CheckInput { Table, Lines };

struct Invocation {
  Command command = Command::Help;
  Command helpOn = Command::Help; // Command::Help: the command whose help is asked for, or jmq's own
  Encoding encoding = Encoding::CodePage;
  codepage::Id codePage = codepage::kDefault; // with Encoding::CodePage
  CheckInput checkInput = CheckInput::Table;
  std::string file;   // the input; "-" is standard input
  std::string output; // build and merge
  std::vector<std::string> files; // diff and merge: the tables in the order given
};

// Throws CliFailure (exit code 2) for a command line that jmq does not understand.
Invocation parseArguments(const std::vector<std::string> &args);
