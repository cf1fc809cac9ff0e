#include "Input.h"

#include "CliFailure.h"
#include "CodePageChoice.h"
#include "codepage.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

InputFile openInput(const std::string &file) {
  return file == "-" ? InputFile::standardInput() : InputFile::open(file, InputKinds::Any);
}

// Written before any mapping is read, and only read by the handler.
char g_changedMessage[512];
std::size_t g_changedLength = 0;

extern "C" void onBusError(int) {
  // Only async-signal-safe calls here.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, g_changedMessage, g_changedLength);
  _exit(static_cast<int>(ExitCode::Error));
}

// A mapped file that shrinks while it is read makes the system raise SIGBUS on the lost pages.
void reportFileChangesWhileMapped(const std::string &name) {
  const std::string message = "jmq: " + name + ": the file changed while it was read\n";
  g_changedLength = std::min(message.size(), sizeof g_changedMessage);
  std::memcpy(g_changedMessage, message.data(), g_changedLength);
  struct sigaction action {};
  action.sa_handler = onBusError;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

std::string lineError(const std::string &name, std::size_t line, const std::string &what) {
  return name + ": line " + std::to_string(line) + ": " + what;
}

// The character as itself and as its number; a C1 control as its number alone, since a
// terminal may act on it.
std::string shown(codepage::Utf8Character character, std::string_view utf8) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character.value));
  if (character.value >= 0x80 && character.value < 0xA0) return number;
  return "\"" + std::string(utf8.substr(0, character.length)) + "\" (" + number + ")";
}

// Why the UTF-8 `line` could not be taken into `page` from byte `bad` on: text that is not
// UTF-8 is unreadable input; a character that the code page lacks is a line the table cannot
// store, like one that breaks a rule of the check.
CliFailure unconvertible(const std::string &name, std::size_t index, std::string_view line, std::size_t bad,
                         const codepage::CodePage &page) {
  const auto character = codepage::firstUtf8Character(line.substr(bad));
  if (!character) return CliFailure(lineError(name, index, "byte " + std::to_string(bad) + " is not UTF-8"));
  return CliFailure(lineError(name, index,
                              "the character " + shown(*character, line.substr(bad)) + " is not in " +
                                  std::string(page.name()) + "; --codepage chooses the table's code page"),
                    ExitCode::CheckFailed);
}

// The bytes of one entry line, taken from a line of the text: converted from UTF-8 into
// `page`, or the bytes themselves without one.
std::string entryLine(std::string_view line, const codepage::CodePage *page, const std::string &name,
                      std::size_t index) {
  std::string bytes(line);
  if (page) {
    std::size_t bad = 0;
    auto converted = page->fromUtf8(line, &bad);
    if (!converted) throw unconvertible(name, index, line, bad, *page);
    bytes = std::move(*converted);
  }
  if (bytes.find('\0') != std::string::npos)
    throw CliFailure(lineError(name, index, "holds a zero character, which a table cannot store"));
  // A dump could not give such a line back as one line: dump, build and dump again must agree.
  if (bytes.find('\r') != std::string::npos)
    throw CliFailure(lineError(name, index, "holds a carriage return, which a dump of the table could not give back"));
  return bytes;
}

// The lines of a text as they stand in it, without their line breaks.
std::vector<std::string_view> textLines(std::string_view text, Encoding encoding) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Editors on some systems begin UTF-8 text with a byte-order mark: it belongs to no line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (encoding != Encoding::Raw && text.starts_with(kByteOrderMark)) start = kByteOrderMark.size();
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

} // namespace

TableFile readTable(const std::string &file) {
  InputFile input = openInput(file);
  const std::string name = input.name();
  // Installed before the table is read: the reader's first look at the texts can meet the loss.
  if (input.regular()) reportFileChangesWhileMapped(name);
  return TableFile(std::move(input), Reading::Map);
}

InputText readText(const std::string &file) {
  InputFile input = openInput(file);
  InputText result{input.name(), {}};
  std::string &text = result.text;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  // Room for a regular file at once (and the chunk read at its end that finds nothing), rather
  // than the text outgrowing its room and moving again at each doubling.
  if (input.regular()) text.reserve(static_cast<std::size_t>(input.size()) + kChunk);
  for (;;) {
    const std::size_t at = text.size();
    text.resize(at + kChunk);
    const std::size_t got = input.read(text.data() + at, kChunk);
    text.resize(at + got);
    if (got == 0) return result;
    if (const void *zero = std::memchr(text.data() + at, '\0', got)) {
      text.resize(static_cast<std::size_t>(static_cast<const char *>(zero) - text.data()) + 1);
      return result;
    }
  }
}

std::vector<std::string> readEntryLines(const InputText &input, const Invocation &inv) {
  const std::vector<std::string_view> texts = textLines(input.text, inv.encoding);
  const auto id = codePageOfLines(inv, input.name, texts);
  const codepage::CodePage *page = id ? &codepage::CodePage::of(*id) : nullptr;
  std::vector<std::string> lines;
  lines.reserve(texts.size());
  for (const std::string_view text : texts) lines.push_back(entryLine(text, page, input.name, lines.size()));
  return lines;
}
