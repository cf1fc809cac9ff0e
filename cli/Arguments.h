#pragma once
// The command line of jmq, parsed into what to do.

#include "codepage.h"

#include <string>
#include <vector>

enum class Command { Help, Version, Dump, Build, Check, Export, Import, Diff, Merge };
// How entry lines are written: UTF-8 text whose characters the table holds in a code page (one
// named, or the one guessed from the texts), or the bytes as the table stores them.
enum class Encoding { CodePage, GuessedCodePage, Raw };
enum class CheckInput { Table, Lines };

// A translation catalogue's format: chosen by --format, else by the file's extension.
enum class CatalogueFormat { ByName, Po, Xliff };

// What export and import take besides the table: the catalogue's side of the command.
struct CatalogueOptions {
  std::string file;        // import: the catalogue read
  std::string translation; // export: the table whose texts become the translations
  std::string language;    // export: the translation's language, as a catalogue states it
  std::string sourceLanguage = "en";
  CatalogueFormat format = CatalogueFormat::ByName;
  // The source table's code page when it is not the translation's (--source-codepage).
  bool sourceCodePageNamed = false;
  Encoding sourceEncoding = Encoding::CodePage;
  codepage::Id sourceCodePage = codepage::kDefault;
};

struct Invocation {
  Command command = Command::Help;
  Command helpOn = Command::Help; // Command::Help: the command whose help is asked for, or jmq's own
  Encoding encoding = Encoding::CodePage;
  codepage::Id codePage = codepage::kDefault; // with Encoding::CodePage
  CheckInput checkInput = CheckInput::Table;
  std::string file;   // the input; "-" is standard input
  std::string output; // build and merge, and export and import when given
  CatalogueOptions catalogue;
  std::vector<std::string> files; // diff and merge: the tables in the order given
};

// Throws CliFailure (exit code 2) for a command line that jmq does not understand.
Invocation parseArguments(const std::vector<std::string> &args);
