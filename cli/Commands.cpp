#include "Commands.h"

#include "AtomicWrite.h"
#include "CodePageChoice.h"
#include "Input.h"
#include "LineCheck.h"
#include "OutputBuffer.h"
#include "TableBuilder.h"
#include "TableFile.h"
#include "TableReader.h"
#include "codepage.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

void warnAboutChanges(const TableReader &reader) {
  for (const EntryChange &change : reader.changes())
    warn(reader.fileName() + ": warning: entry " + std::to_string(change.entry) + ": " + describeChange(change));
}

namespace {

// A table is checked from its reader: its lines are never made, so that entries sharing a long
// text cost no more than the file. Its bytes are checked as stored, in whatever code page; a
// guess that was asked for is still made and said.
std::vector<std::string> checkInput(const Invocation &inv) {
  if (inv.checkInput == CheckInput::Lines) {
    LineChecker checker;
    forEachEntryLine(inv.file, inv, [&checker](std::string_view line) { checker.add(line, splitEntryLine(line)); });
    return checker.finish();
  }
  const TableFile table = readTable(inv.file);
  codePageOfTable(inv, table.reader());
  return checkTable(table.reader());
}

} // namespace

ExitCode runDump(const Invocation &inv) {
  const TableFile table = readTable(inv.file);
  const TableReader &reader = table.reader();
  if (!reader.entriesWithLineBreaks().empty())
    throw CliFailure(reader.fileName() + ": entry " + std::to_string(reader.entriesWithLineBreaks().front()) +
                     ": its name or text holds a line break, so it cannot be written as one line");
  const auto codePage = codePageOfTable(inv, reader);
  warnAboutChanges(reader);
  OutputBuffer out(STDOUT_FILENO, "standard output");
  if (!codePage) {
    // Bytes as stored: lines straight into the buffer, a buffer's worth at a time.
    for (std::size_t i = 0; i < reader.count();) {
      i = reader.appendLinesUntil(out.text(), i, OutputBuffer::kChunk);
      out.flushIfFull();
    }
  } else {
    // A block of lines as stored, then the whole block into UTF-8: line breaks are the same
    // byte in every code page.
    const codepage::CodePage &page = codepage::CodePage::of(*codePage);
    std::string block;
    for (std::size_t i = 0; i < reader.count();) {
      block.clear();
      i = reader.appendLinesUntil(block, i, OutputBuffer::kChunk / 2);
      page.appendUtf8(out.text(), block);
      out.flushIfFull();
    }
  }
  out.flush();
  return ExitCode::Success;
}

// Lines are checked and built in the same pass as they are read, so that a table costs about
// its own size in memory, whatever the size of the input.
ExitCode runBuild(const Invocation &inv) {
  TableBuilder builder;
  forEachEntryLine(inv.file, inv, [&builder](std::string_view line) { builder.addLine(line); });
  std::vector<std::string> messages;
  try {
    messages = builder.finish();
  } catch (const TableError &error) {
    throw CliFailure(inv.output + ": " + error.what());
  }
  if (!messages.empty()) {
    OutputBuffer err(STDERR_FILENO, "standard error");
    for (const std::string &message : messages) err.text().append(message).push_back('\n');
    err.flush();
    return ExitCode::CheckFailed;
  }
  // A named pipe or a device (/dev/stdout) gets the table where it stands.
  writeFileAtomically(inv.output, builder.parts(), SpecialTarget::WriteThrough);
  return ExitCode::Success;
}

ExitCode runCheck(const Invocation &inv) {
  const std::vector<std::string> messages = checkInput(inv);
  OutputBuffer out(STDOUT_FILENO, "standard output");
  for (const std::string &message : messages) out.text().append(message).push_back('\n');
  out.flush();
  return messages.empty() ? ExitCode::Success : ExitCode::CheckFailed;
}
