#include "Commands.h"

#include "CodePageChoice.h"
#include "Input.h"
#include "LineCheck.h"
#include "OutputBuffer.h"
#include "TableFile.h"
#include "TableReader.h"
#include "TableWriter.h"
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
  if (inv.checkInput == CheckInput::Lines) return checkLines(readEntryLines(readText(inv.file), inv));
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
    const codepage::CodePage &page = codepage::CodePage::of(*codePage);
    std::string line;
    for (std::size_t i = 0; i < reader.count(); ++i) {
      line.clear();
      reader.appendLine(line, i);
      page.appendUtf8(out.text(), line);
      out.text().push_back('\n');
      out.flushIfFull();
    }
  }
  out.flush();
  return ExitCode::Success;
}

ExitCode runBuild(const Invocation &inv) {
  const std::vector<std::string> lines = readEntryLines(readText(inv.file), inv);
  const std::vector<std::string> messages = checkLines(lines);
  if (!messages.empty()) {
    OutputBuffer err(STDERR_FILENO, "standard error");
    for (const std::string &message : messages) err.text().append(message).push_back('\n');
    err.flush();
    return ExitCode::CheckFailed;
  }
  std::string image;
  try {
    image = buildTable(lines);
  } catch (const TableError &error) {
    throw CliFailure(inv.output + ": " + error.what());
  }
  // A named pipe or a device (/dev/stdout) gets the table where it stands.
  writeFileAtomically(inv.output, image, SpecialTarget::WriteThrough);
  return ExitCode::Success;
}

ExitCode runCheck(const Invocation &inv) {
  const std::vector<std::string> messages = checkInput(inv);
  OutputBuffer out(STDOUT_FILENO, "standard output");
  for (const std::string &message : messages) out.text().append(message).push_back('\n');
  out.flush();
  return messages.empty() ? ExitCode::Success : ExitCode::CheckFailed;
}
