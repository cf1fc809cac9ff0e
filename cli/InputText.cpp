/*
 * Gets a command's input as bytes, and cuts text into entry lines in the table's encoding.
 * readInput sends "-" to a loop over descriptor 0, and any other name through checks of its kind
 * and a trial opening before the shared table reader loads it. readEntryLines works on text
 * already in memory and opens nothing. The failures they detect leave as CliFailure.
 */
#include "InputText.h"

#include "CliFailure.h"
#include "FileNames.h"
#include "TableReader.h"
#include "codepage.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

std::string readStandardInput() {
  std::string text;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // Each round adds room for a whole chunk, then cuts it back to what arrived: with 10 bytes held
  // and 5 read, the size goes to 10 + 1048576 and back to 15. A short read is not the end; a read
  // of 0 is.
  for (;;) {
    const std::size_t at = text.size();
    text.resize(at + kChunk);
    const ssize_t got = ::read(0, text.data() + at, kChunk);
    if (got < 0 && errno == EINTR) {
      // Drops the unfilled room, whose zero bytes would otherwise stay in the text ahead of the
      // next chunk.
      text.resize(at);
      continue;
    }
    if (got < 0) throw CliFailure(inputName("-") + ": read error: " + std::strerror(errno));
    text.resize(at + static_cast<std::size_t>(got));
    if (got == 0) return text;
  }
}

std::string lineError(const std::string &name, std::size_t line, const std::string &what) {
  return name + ": line " + std::to_string(line) + ": " + what;
}

} // namespace

std::string inputName(const std::string &file) { return file == "-" ? "standard input" : file; }

std::string readInput(const std::string &file) {
  if (file == "-") return readStandardInput();
  // The name's bytes as given, also when they are not UTF-8.
  const QString path = filenames::fromBytes(file);
  const filenames::FileKind kind = filenames::kindOf(path);
  if (kind == filenames::FileKind::Missing) throw CliFailure(file + ": no such file");
  if (kind == filenames::FileKind::Directory) throw CliFailure(file + ": is a directory");
  QFile probe;
  // Opened here first for the system's reason, which the message of the shared reader lacks.
  const QString reason = filenames::openForReading(probe, path);
  if (!reason.isEmpty()) throw CliFailure(file + ": cannot open for reading: " + reason.toStdString());
  probe.close();
  try {
    return readTableFile(path);
  } catch (const TableError &error) {
    throw CliFailure(error.what());
  }
}

std::vector<std::string> readEntryLines(const std::string &text, Encoding encoding, const std::string &name) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // For "a\r\nb", end is 2 and next 3; then "b" has next 4, the text's size, which ends the
    // loop. "\n\n" gives two empty lines.
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t index = lines.size();
    if (encoding == Encoding::Raw) {
      lines.emplace_back(line);
    } else {
      std::size_t bad = 0;
      auto bytes = codepage::fromUtf8(line, &bad);
      if (!bytes)
        throw CliFailure(lineError(name, index, "byte " + std::to_string(bad) +
                                                    " starts a character that windows-1252 cannot hold "
                                                    "(or is not UTF-8)"));
      lines.push_back(std::move(*bytes));
    }
    // Tested on the stored bytes, so one check serves both encodings.
    if (lines.back().find('\0') != std::string::npos)
      throw CliFailure(lineError(name, index, "holds a zero character, which a table cannot store"));
    start = next;
  }
  return lines;
}
