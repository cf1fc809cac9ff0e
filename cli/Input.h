#pragma once
// The input of a command, as the document core reads it: a table, or a text of entry lines.
// FILE "-" is standard input. Errors are thrown as the core's FileError and TableError.

#include "Arguments.h"
#include "TableFile.h"

#include <functional>
#include <string>
#include <string_view>

// The table in `file`, mapped where it is a regular file. A mapped file that shrinks while it is
// read ends jmq with "FILE: the file changed while it was read".
TableFile readTable(const std::string &file);

// A text of entry lines and the name of the input it came from.
struct InputText {
  std::string name;
  std::string text;
};
// Everything `file` holds, or up to its first zero character: no entry line can hold one, so the
// rest is not needed to refuse it (and /dev/zero never ends).
InputText readText(const std::string &file);

// Calls `visit(line)` with each entry line of `file` in order, reading it a block at a time, so
// that no input is ever held whole: lines end at "\n", a "\r" before it is dropped, and a final
// line break adds no empty line. Unless the lines are raw, a byte-order mark at the start is
// skipped and each line is taken from UTF-8 into the code page that `inv` names or has guessed
// (see CodePageChoice.h; a guess reads lines spread over a regular file, or the first block of
// a stream, before the first line is visited). The input ends at its first zero character: no
// entry line can hold one, so the rest is not needed to refuse it (and /dev/zero never ends).
// Throws CliFailure naming the line when a line is not UTF-8, holds a zero character, which no
// table can store, or a carriage return, which no dump could give back (exit code 2), or a
// character that the code page cannot hold (exit code 1). The view lasts until the next call.
void forEachEntryLine(const std::string &file, const Invocation &inv,
                      const std::function<void(std::string_view line)> &visit);
