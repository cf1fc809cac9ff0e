// Fuzzes the table reader. Any input must either be refused with a TableError or read, with
// the same lines one at a time, all at once and in a batch; a reader that scans the texts as
// it writes the lines must refuse it in the same words or write the same lines. A file that is
// read, whose lines pass the check and that reports no entry as changing, must come back as
// the same lines after a save and a second read.
#include "LineCheck.h"
#include "StringRoom.h"
#include "TableReader.h"
#include "TableWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The lines as the window reads them, or the refusal's message.
std::vector<std::string> linesWithTheLines(const std::string &image, std::string &refusal) {
  try {
    TableReader reader(image, "fuzz.jmq", TextScanning::WithTheLines);
    StringRoom room;
    reader.writeLines(room, 0, reader.count());
    return room.lines();
  } catch (const TableError &e) {
    refusal = e.what();
    return {};
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string image(reinterpret_cast<const char *>(data), size);
  std::string refusal;
  const std::vector<std::string> scannedWithTheLines = linesWithTheLines(image, refusal);
  std::vector<std::string> lines;
  bool unchanged = false;
  try {
    const TableReader reader(std::move(image), "fuzz.jmq");
    lines = reader.lines();
    std::string joined, batch;
    for (std::size_t i = 0; i < reader.count(); ++i) {
      if (reader.line(i) != lines[i]) std::abort();
      joined += lines[i] + '\n';
    }
    reader.appendLines(batch, 0, reader.count());
    if (batch != joined) std::abort();
    unchanged = reader.changes().empty();
    if (!refusal.empty() || scannedWithTheLines != lines) std::abort();
  } catch (const TableError &e) {
    if (refusal != e.what()) std::abort();
    return 0;
  }
  if (!unchanged || !checkLines(lines).empty()) return 0;
  const TableReader again(buildTable(lines), "saved.jmq");
  if (again.lines() != lines) std::abort();
  return 0;
}
