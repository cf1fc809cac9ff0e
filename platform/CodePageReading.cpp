#include "CodePageReading.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <array>
#include <mutex>
#include <optional>

namespace codepage {
namespace {

// What a byte is in a word, in one code page.
enum class Kind : std::uint8_t { NotInWords, Mark, Small, Capital, Caseless };
struct ByteKind {
  Kind kind = Kind::NotInWords;
  bool otherScript = false; // a letter of a script other than Latin
};
using KindTable = std::array<ByteKind, 256>;

ByteKind kindOf(char32_t ch) {
  const auto c = static_cast<UChar32>(ch);
  ByteKind kind;
  const int8_t type = u_charType(c);
  if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK) {
    kind.kind = Kind::Mark;
    return kind;
  }
  if (!u_isalpha(c)) return kind;
  kind.kind = u_isULowercase(c) ? Kind::Small : u_isUUppercase(c) ? Kind::Capital : Kind::Caseless;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  kind.otherScript = U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
  return kind;
}

const KindTable &kindsOf(const CodePage &page) {
  static std::array<std::once_flag, kAll.size()> built;
  static std::array<KindTable, kAll.size()> tables;
  const auto index = static_cast<std::size_t>(page.id());
  std::call_once(built[index], [&page, index] {
    for (int b = 0; b < 256; ++b) tables[index][b] = kindOf(page.toUnicode(static_cast<unsigned char>(b)));
  });
  return tables[index];
}

bool isHigh(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// One word of the sample, letter by letter.
struct Word {
  bool high = false;        // holds a byte beyond ASCII
  bool caseSwitch = false;  // a capital after a small letter, one of them beyond ASCII
  bool otherScript = false; // a letter of a script other than Latin
  bool latin = false;       // a Latin letter
  Kind previous = Kind::NotInWords;
  bool previousHigh = false;

  void add(const ByteKind &kind, bool isHigh) {
    high = high || isHigh;
    if (kind.kind == Kind::Mark) return;
    // Only small to capital is odd: capitals start words, and words of capitals are common.
    if (kind.kind == Kind::Capital && previous == Kind::Small && (isHigh || previousHigh)) caseSwitch = true;
    (kind.otherScript ? otherScript : latin) = true;
    previous = kind.kind;
    previousHigh = isHigh;
  }
  bool odd() const { return caseSwitch || (otherScript && latin); }
};

void count(Reading &reading, const Word &word) {
  if (!word.high) return;
  ++reading.words;
  if (word.odd()) ++reading.oddWords;
}

} // namespace

Reading readingOf(const CodePage &page, std::string_view sample) {
  const KindTable &kinds = kindsOf(page);
  Reading reading;
  Word word;
  for (const char c : sample) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t ch = page.toUnicode(byte);
    if (isHigh(c) && (!page.defines(byte) || (ch >= 0x80 && ch < 0xA0))) reading.everyByteDefined = false;
    const ByteKind &kind = kinds[byte];
    if (kind.kind != Kind::NotInWords) {
      word.add(kind, isHigh(c));
      continue;
    }
    count(reading, word);
    word = Word();
  }
  count(reading, word);
  return reading;
}

bool readsAsText(const CodePage &page, std::string_view sample) {
  const Reading reading = readingOf(page, sample);
  return reading.everyByteDefined && reading.oddWords * 10 <= reading.words;
}

bool readAlike(const CodePage &a, const CodePage &b, std::string_view sample) {
  std::array<bool, 256> seen{};
  for (const char c : sample) {
    const auto byte = static_cast<unsigned char>(c);
    if (!isHigh(c) || seen[byte]) continue;
    seen[byte] = true;
    if (a.toUnicode(byte) != b.toUnicode(byte)) return false;
  }
  return true;
}

} // namespace codepage
