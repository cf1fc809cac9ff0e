#include "Input.h"

#include "CliFailure.h"
#include "CodePageChoice.h"
#include "codepage.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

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

// A character of the Basic Multilingual Plane (every look-alike is one), shown as above.
std::string shown(char32_t character) {
  std::string utf8;
  const auto put = [&utf8](char32_t value) { utf8.push_back(static_cast<char>(value)); };
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    put(0xC0 | (character >> 6));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xE0 | (character >> 12));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  }
  return shown(codepage::Utf8Character{character, utf8.size()}, utf8);
}

// The lines whose characters the code page cannot hold, each named on standard error as it is
// met (the first kNamed of them), and the characters that were written as their look-alikes.
// The command goes on through the input, so that one run names them all, and ends after it.
class Conversion {
public:
  static constexpr std::size_t kNamed = 100;

  Conversion(const std::string &name, const codepage::CodePage &page) : m_name(name), m_page(page) {}

  // The line's bytes in the code page, or false when it holds a character the code page lacks.
  // Throws CliFailure for text that is not UTF-8.
  bool take(std::size_t index, std::string_view line, std::string &bytes) {
    std::size_t bad = 0;
    if (m_page.appendFromUtf8Folding(bytes, line, &bad, &m_folded)) return true;
    std::vector<std::string> lacked;
    for (std::string_view rest = line;;) {
      const auto character = codepage::firstUtf8Character(rest.substr(bad));
      if (!character)
        throw CliFailure(lineError(m_name, index, "byte " + std::to_string(line.size() - rest.size() + bad) + " is not UTF-8"));
      const std::string one = shown(*character, rest.substr(bad));
      if (std::find(lacked.begin(), lacked.end(), one) == lacked.end()) lacked.push_back(one);
      rest.remove_prefix(bad + character->length);
      std::string ignored;
      if (m_page.appendFromUtf8Folding(ignored, rest, &bad, nullptr)) break;
    }
    if (++m_refused <= kNamed) {
      std::string list;
      for (const std::string &one : lacked) list += (list.empty() ? "" : ", ") + one;
      warn(lineError(m_name, index, list + (lacked.size() == 1 ? " is" : " are") + " not in " + std::string(m_page.name())));
    }
    return false;
  }

  // After the last line: what was written as look-alikes, and the failure when lines were refused.
  void finish() const {
    if (m_folded.folded > 0) {
      std::string folds;
      for (const auto &fold : m_folded.folds)
        folds += (folds.empty() ? "" : ", ") + shown(fold.typed) + " as " + shown(fold.written);
      warn(m_name + ": " + std::to_string(m_folded.folded) + " character" + (m_folded.folded == 1 ? "" : "s") +
           " written as the look-alike that " + std::string(m_page.name()) + " holds: " + folds);
    }
    if (m_refused == 0) return;
    std::string text = m_name + ": " + std::to_string(m_refused) + (m_refused == 1 ? " line holds" : " lines hold") +
                       " characters that " + std::string(m_page.name()) + " lacks";
    if (m_refused > kNamed) text += " (the first " + std::to_string(kNamed) + " are named above)";
    throw CliFailure(text + "; --codepage chooses the table's code page", ExitCode::CheckFailed);
  }

private:
  const std::string &m_name;
  const codepage::CodePage &m_page;
  codepage::Substitutions m_folded;
  std::size_t m_refused = 0;
};

// Bytes a block read takes from the input: large enough that the calls cost nothing beside the
// work on the lines, small enough to stay in the processor's caches' reach.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// Editors on some systems begin UTF-8 text with a byte-order mark: it belongs to no line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The input's bytes a block at a time, and the lines they hold; a line that goes on past a
// block is carried into the next one.
class LineBlocks {
public:
  explicit LineBlocks(InputFile &input) : m_input(input) { m_buffer.resize(kBlock); }

  // The next line without its line break ("\r" kept), or false at the end of the input.
  bool next(std::string_view &line) {
    for (;;) {
      const char *from = m_buffer.data() + m_begin;
      if (const void *found = std::memchr(from, '\n', m_end - m_begin)) {
        const auto length = static_cast<std::size_t>(static_cast<const char *>(found) - from);
        line = {from, length};
        m_begin += length + 1;
        return true;
      }
      if (m_ended) {
        if (m_begin == m_end) return false;
        line = {from, m_end - m_begin};
        m_begin = m_end;
        return true;
      }
      fill();
    }
  }

  // The bytes read but not yet taken as lines: before the first line, the first block.
  std::string_view ahead() {
    while (!m_ended && m_end - m_begin < kBlock / 2) fill();
    return {m_buffer.data() + m_begin, m_end - m_begin};
  }
  void skip(std::size_t count) { m_begin += count; }

private:
  // Reads a block behind the bytes not yet taken, which move to the front; a line longer than
  // the buffer makes it grow.
  void fill() {
    const std::size_t kept = m_end - m_begin;
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
    m_begin = 0;
    m_end = kept;
    if (m_buffer.size() - m_end < kBlock / 2) m_buffer.resize(m_buffer.size() * 2);
    const std::size_t got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got == 0) m_ended = true;
    if (const void *zero = std::memchr(m_buffer.data() + m_end, '\0', got)) {
      // Up to the zero and no further: the line that holds it is refused.
      m_end = static_cast<std::size_t>(static_cast<const char *>(zero) - m_buffer.data()) + 1;
      m_ended = true;
      return;
    }
    m_end += got;
  }

  InputFile &m_input;
  std::string m_buffer;
  std::size_t m_begin = 0, m_end = 0;
  bool m_ended = false;
};

// Whether the line holds ASCII alone, without a zero character or a carriage return; looked at
// eight bytes at a time.
bool plainAscii(std::string_view line) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
  // Not zero exactly when some byte of `word` is zero.
  const auto zeroByte = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
  std::uint64_t marks = 0;
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, 8);
    marks |= (word & kHighBits) | zeroByte(word) | zeroByte(word ^ (kOnes * '\r'));
  }
  for (; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    marks |= (byte & 0x80) | (byte == 0) | (byte == '\r');
  }
  return marks == 0;
}

// Lines of a regular file for the guess, each the first whole line after a place in the file
// (the first line for the start), up to a few kilobytes of it. Places that fall on a line
// already taken take the next one.
class SpreadLines {
public:
  explicit SpreadLines(const InputFile &input) : m_input(input) {}

  std::string_view after(std::uint64_t place) {
    constexpr std::size_t kLook = 4096;
    const std::uint64_t from = std::max(place, m_next);
    if (from >= m_input.size()) return {};
    m_buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kLook, m_input.size() - from)));
    m_input.readAt(from, m_buffer.data(), m_buffer.size());
    std::string_view bytes = m_buffer;
    std::size_t start = 0;
    if (from > 0) {
      start = bytes.find('\n');
      if (start == std::string_view::npos) return {};
      ++start;
    } else if (bytes.starts_with(kByteOrderMark)) {
      start = kByteOrderMark.size();
    }
    const std::string_view line = bytes.substr(start, bytes.find('\n', start) - start);
    m_next = from + start + line.size();
    return line;
  }

private:
  const InputFile &m_input;
  std::string m_buffer;
  std::uint64_t m_next = 0; // where the line after the last one taken is looked for
};

// The code page of the lines, from a sample before the first line is taken: lines spread over
// a regular file, or the lines of a stream's first block.
std::optional<codepage::Id> codePageOfInput(const Invocation &inv, InputFile &input, LineBlocks &blocks) {
  if (input.regular()) {
    constexpr std::size_t kPlaces = 4096;
    SpreadLines lines(input);
    return codePageOfLines(inv, input.name(), kPlaces,
                           [&](std::size_t i) { return lines.after(input.size() * i / kPlaces); });
  }
  std::vector<std::string_view> lines;
  std::string_view ahead = blocks.ahead();
  while (!ahead.empty()) {
    const std::size_t newline = ahead.find('\n');
    lines.push_back(ahead.substr(0, newline));
    ahead.remove_prefix(newline == std::string_view::npos ? ahead.size() : newline + 1);
  }
  return codePageOfLines(inv, input.name(), lines);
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

void forEachEntryLine(const std::string &file, const Invocation &inv,
                      const std::function<void(std::string_view line)> &visit) {
  InputFile input = openInput(file);
  const std::string &name = input.name();
  LineBlocks blocks(input);
  if (inv.encoding != Encoding::Raw && blocks.ahead().starts_with(kByteOrderMark)) blocks.skip(kByteOrderMark.size());
  const auto id = inv.encoding == Encoding::Raw ? std::nullopt : codePageOfInput(inv, input, blocks);
  const codepage::CodePage *page = id ? &codepage::CodePage::of(*id) : nullptr;

  std::optional<Conversion> conversion;
  if (page) conversion.emplace(name, *page);
  std::string converted;
  std::string_view line;
  for (std::size_t index = 0; blocks.next(line); ++index) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Most lines are this: the same bytes in every code page, nothing to refuse.
    if (plainAscii(line)) {
      visit(line);
      continue;
    }
    std::string_view bytes = line;
    if (conversion) {
      converted.clear();
      if (!conversion->take(index, line, converted)) continue;
      bytes = converted;
    }
    if (std::memchr(bytes.data(), '\0', bytes.size()))
      throw CliFailure(lineError(name, index, "holds a zero character, which a table cannot store"));
    // A dump could not give such a line back as one line: dump, build and dump again must agree.
    if (std::memchr(bytes.data(), '\r', bytes.size()))
      throw CliFailure(lineError(name, index, "holds a carriage return, which a dump of the table could not give back"));
    visit(bytes);
  }
  if (conversion) conversion->finish();
}
