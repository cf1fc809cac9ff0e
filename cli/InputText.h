#pragma once
// The input of a command: a whole file or standard input, and entry lines read from text.

#include "Arguments.h"

#include <string>
#include <vector>

// What the user calls the input in messages.
std::string inputName(const std::string &file);

// The bytes of `file` ("-" reads standard input). Throws CliFailure naming the file.
std::string readInput(const std::string &file);

// Entry lines of a text: lines end at "\n", a "\r" before it is dropped, and a final line
// break adds no empty line. With Encoding::Utf8 each line is taken from UTF-8 into
// windows-1252. Throws CliFailure naming the line when a line holds a character that the
// code page cannot hold, malformed UTF-8, or a zero character, which no table can store.
std::vector<std::string> readEntryLines(const std::string &text, Encoding encoding, const std::string &name);
