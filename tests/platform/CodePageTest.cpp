// The code pages between the bytes of the texts and Unicode, their letters, and the look-alikes
// that text a person wrote is written with.
#include "LookAlikes.h"
#include "codepage.h"

#include <gtest/gtest.h>

#include <set>

using codepage::CodePage;
using codepage::Id;

namespace {

// A character of the Basic Multilingual Plane beyond ASCII as UTF-8.
std::string utf8Of(char32_t c) {
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

} // namespace

// Choosing a code page never changes a byte: each one is one-to-one on all 256 bytes, through
// Unicode and through UTF-8, the bytes it leaves undefined included.
TEST(Codepage, EveryByteOfEveryCodePageMapsOneToOneAndBack) {
  for (const Id id : codepage::kAll) {
    const CodePage &page = CodePage::of(id);
    SCOPED_TRACE(std::string(page.name()));
    std::set<char32_t> characters;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      characters.insert(page.toUnicode(byte));
      ASSERT_EQ(page.fromUnicode(page.toUnicode(byte)), byte) << b;
      const std::string one(1, static_cast<char>(byte));
      ASSERT_EQ(page.fromUtf8(page.toUtf8(one)), one) << b;
      EXPECT_EQ(page.fromUtf8Lossy(page.toUtf8(one), CodePage::Unheld::IsLeftOut), one) << b;
    }
    EXPECT_EQ(characters.size(), 256u);
    for (int b = 0; b < 128; ++b) EXPECT_EQ(page.toUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
  }
}

TEST(Codepage, KnownLettersOfEachCodePage) {
  struct Case {
    Id id;
    unsigned char byte;
    char32_t ch;
  } cases[] = {
      {Id::Windows874, 0xA1, U'\u0E01'},  {Id::Windows874, 0xDB, U'\u00DB'}, // undefined: its own value
      {Id::Windows1250, 0x8A, U'\u0160'}, {Id::Windows1250, 0xB9, U'\u0105'}, {Id::Windows1250, 0xF8, U'\u0159'},
      {Id::Windows1251, 0xCF, U'\u041F'}, {Id::Windows1251, 0xE8, U'\u0438'}, {Id::Windows1251, 0xBA, U'\u0454'},
      {Id::Windows1251, 0x98, U'\u0098'}, {Id::Windows1252, 0x80, U'\u20AC'}, {Id::Windows1252, 0x81, U'\u0081'},
      {Id::Windows1252, 0xE9, U'\u00E9'}, {Id::Windows1253, 0xC1, U'\u0391'}, {Id::Windows1253, 0xF9, U'\u03C9'},
      {Id::Windows1254, 0xDD, U'\u0130'}, {Id::Windows1254, 0xFD, U'\u0131'}, {Id::Windows1254, 0xD0, U'\u011E'},
      {Id::Windows1255, 0xE0, U'\u05D0'}, {Id::Windows1256, 0xC7, U'\u0627'}, {Id::Windows1257, 0xC0, U'\u0104'},
      {Id::Windows1258, 0xC3, U'\u0102'}, {Id::Windows1258, 0xEC, U'\u0301'},
  };
  for (const Case &c : cases) {
    const CodePage &page = CodePage::of(c.id);
    EXPECT_EQ(page.toUnicode(c.byte), c.ch) << page.name() << " " << int(c.byte);
  }
  EXPECT_EQ(CodePage::of(Id::Windows1251).toUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "\u041F\u0440\u0438\u0432\u0435\u0442");
}

// Case folding as the language's rules pair letters: Greek final sigma is sigma, and in
// windows-1254 dotless ı is the small I and dotted İ the capital i (Turkish, Azerbaijani). The
// whole of every code page is checked against another library's folding in the Qt tests.
TEST(Codepage, LettersFoldAsTheirLanguagesPairThem) {
  struct Case {
    Id id;
    unsigned char a, b;
    bool match;
  } cases[] = {
      {Id::Windows1251, 0xCF, 0xEF, true},  // П п
      {Id::Windows1251, 0xA8, 0xB8, true},  // Ё ё
      {Id::Windows1253, 0xD3, 0xF3, true},  // Σ σ
      {Id::Windows1253, 0xD3, 0xF2, true},  // Σ ς
      {Id::Windows1253, 0xF2, 0xF3, true},  // ς σ
      {Id::Windows1253, 0xB5, 0xEC, true},  // the micro sign µ is small mu μ
      {Id::Windows1250, 0x8C, 0x9C, true},  // Ś ś
      {Id::Windows1252, 0x8A, 0x9A, true},  // Š š
      {Id::Windows1252, 0x9F, 0xFF, true},  // Ÿ ÿ
      {Id::Windows1252, 'I', 'i', true},
      {Id::Windows1254, 'I', 0xFD, true},   // I ı
      {Id::Windows1254, 0xDD, 'i', true},   // İ i
      {Id::Windows1254, 'I', 'i', false},
      {Id::Windows1254, 0xDD, 0xFD, false}, // İ ı
      {Id::Windows1257, 0xC0, 0xE0, true},  // Ą ą
      {Id::Windows1252, 0xDF, 's', false},  // ß is itself
      {Id::Windows874, 0xA1, 0xA2, false},  // Thai has no case
  };
  for (const Case &c : cases) {
    const CodePage &page = CodePage::of(c.id);
    EXPECT_EQ(page.fold(c.a) == page.fold(c.b), c.match) << page.name() << " " << int(c.a) << " " << int(c.b);
  }
}

TEST(Codepage, LettersMarksAndDigitsAreWordBytes) {
  struct Case {
    Id id;
    unsigned char byte;
    bool word, mark;
  } cases[] = {
      {Id::Windows1251, 0xCF, true, false},  {Id::Windows1251, 0xAB, false, false}, // П «
      {Id::Windows1252, ' ', false, false},  {Id::Windows1252, 0xB2, true, false},  // superscript two
      {Id::Windows1258, 0xEC, true, true},   // a combining accent inside a word
      {Id::Windows1255, 0xE0, true, false},  {Id::Windows1255, 0xC8, true, true},   // א and qamats
      {Id::Windows874, 0xE7, true, true},    {Id::Windows874, 0xE8, true, true},    // maitaikhu, mai ek
      {Id::Windows874, 0xD3, true, false},   {Id::Windows874, 0xA1, true, false},   // sara am, ko kai
      {Id::Windows874, 0xF1, true, false},   {Id::Windows874, 0xFA, false, false},  // Thai one, angkhankhu
  };
  for (const Case &c : cases) {
    const CodePage &page = CodePage::of(c.id);
    EXPECT_EQ(page.isLetterOrDigit(c.byte), c.word) << page.name() << " " << int(c.byte);
    EXPECT_EQ(page.isMark(c.byte), c.mark) << page.name() << " " << int(c.byte);
  }
}

// Letters that a code page holds as a letter and its marks are written so, from UTF-8 as
// translators' files hold them (one character each).
TEST(Codepage, LettersWithMarksOfTheirOwnBecomeThoseBytes) {
  const CodePage &vietnamese = CodePage::of(Id::Windows1258);
  EXPECT_EQ(vietnamese.fromUtf8("ữ ế"), "\xFD\xDE \xEA\xEC");
  EXPECT_EQ(vietnamese.toUtf8("\xFD\xDE"), "\u01B0\u0303"); // shown as the letter and the mark
  EXPECT_EQ(CodePage::of(Id::Windows1255).fromUtf8("\uFB2A"), "\xF9\xD1"); // shin with its dot
  std::size_t bad = 99;
  EXPECT_FALSE(CodePage::of(Id::Windows1251).fromUtf8("aé", &bad).has_value()); // no é in Cyrillic
  EXPECT_EQ(bad, 1u);
  EXPECT_EQ(CodePage::of(Id::Windows1252).fromUtf8("é"), "\xE9") << "a letter of the code page stays one byte";
}

TEST(Codepage, NamesAndTheirSpellings) {
  for (const char *name : {"windows-1251", "Windows-1251", "CP1251", "cp1251", "1251"})
    EXPECT_EQ(CodePage::byName(name), Id::Windows1251) << name;
  EXPECT_EQ(CodePage::byName("windows-874"), Id::Windows874);
  for (const char *name : {"", "koi8-r", "125", "windows-1259", "utf-8", "cp 1251"})
    EXPECT_FALSE(CodePage::byName(name).has_value()) << name;
  EXPECT_EQ(CodePage::knownNames(), "windows-874, windows-1250, windows-1251, windows-1252, windows-1253, "
                                    "windows-1254, windows-1255, windows-1256, windows-1257, windows-1258");
  EXPECT_EQ(CodePage::of(Id::Windows1251).label(), "Cyrillic (windows-1251)");
  for (const Id id : codepage::kAll) EXPECT_EQ(CodePage::byName(CodePage::of(id).name()), id);
}

TEST(Codepage, Utf8ThatTheCodePageCannotTakeFailsAtItsOffset) {
  struct Case {
    const char *what;
    std::string utf8;
    std::size_t badOffset;
  };
  const Case cases[] = {
      {"character outside the code page", "ab\u0100", 2},
      {"character beyond the BMP", "a\U0001F600", 1},
      {"lone continuation byte", "a\x80", 1},
      {"truncated sequence", "ab\xC3", 2},
      {"overlong form", "\xC0\xAF", 0},
      {"encoded surrogate", "x\xED\xA0\x80", 1},
      {"invalid lead byte", "\xFF", 0},
  };
  for (const Case &c : cases) {
    std::size_t bad = 999;
    EXPECT_FALSE(CodePage::windows1252().fromUtf8(c.utf8, &bad).has_value()) << c.what;
    EXPECT_EQ(bad, c.badOffset) << c.what;
  }
}

// Text a person wrote: what the code page cannot hold becomes "?" (a paste) or nothing (typing),
// and is counted; the first such character is named.
TEST(Codepage, LossyConversionCountsWhatTheCodePageCannotHold) {
  struct Case {
    const char *what;
    std::string utf8;
    std::string questionMarks, leftOut;
    std::size_t unheld;
    char32_t first;
  };
  const Case cases[] = {
      {"nothing to replace", "\u20AC\u00E9x", "\x80\xE9x", "\x80\xE9x", 0, 0},
      {"a question mark of the text", "a?b", "a?b", "a?b", 0, 0},
      {"characters outside the code page", "\u03A9\u20AC\u65E5", "?\x80?", "\x80", 2, U'\u03A9'},
      {"a character beyond the BMP is one", "a\U0001F600b", "a?b", "ab", 1, U'\U0001F600'},
      {"malformed bytes", "a\xFF" "b\xC3", "a?b?", "ab", 2, U'\uFFFD'},
      {"Spanish in Central European", " \u00BFA\u00F1o?", " ?A?o?", " Ao?", 2, U'\u00BF'},
      {"empty", "", "", "", 0, 0},
  };
  const CodePage &western = CodePage::windows1252();
  for (const Case &c : cases) {
    const CodePage &page = std::string(c.what).starts_with("Spanish") ? CodePage::of(Id::Windows1250) : western;
    codepage::Substitutions said;
    EXPECT_EQ(page.fromUtf8Lossy(c.utf8, CodePage::Unheld::BecomesQuestionMark, &said), c.questionMarks) << c.what;
    EXPECT_EQ(said.unheld, c.unheld) << c.what;
    EXPECT_EQ(said.firstUnheld.value_or(0), c.first) << c.what;
    EXPECT_EQ(page.fromUtf8Lossy(c.utf8, CodePage::Unheld::IsLeftOut), c.leftOut) << c.what;
  }
}

// Each look-alike: the code page cannot hold what is typed and holds what is written; typing,
// pasting and building write it, and say so.
TEST(LookAlikes, EachIsWrittenForWhatItsCodePageLacks) {
  ASSERT_FALSE(codepage::lookAlikes().empty());
  for (const codepage::LookAlike &entry : codepage::lookAlikes()) {
    const CodePage &page = CodePage::of(entry.page);
    SCOPED_TRACE(std::string(page.name()) + " U+" + std::to_string(entry.typed));
    EXPECT_FALSE(page.fromUnicode(entry.typed).has_value()) << "the code page holds it as it is";
    ASSERT_TRUE(page.fromUnicode(entry.written).has_value());
    const std::string typed = utf8Of(entry.typed);
    const std::string written(1, static_cast<char>(*page.fromUnicode(entry.written)));
    codepage::Substitutions said;
    std::string built;
    ASSERT_TRUE(page.appendFromUtf8Folding(built, "a" + typed + "b", nullptr, &said));
    EXPECT_EQ(built, "a" + written + "b");
    EXPECT_EQ(said.folded, 1u);
    ASSERT_EQ(said.folds.size(), 1u);
    EXPECT_EQ(said.folds[0].typed, entry.typed);
    EXPECT_EQ(said.folds[0].written, entry.written);
    EXPECT_EQ(page.fromUtf8Lossy(typed, CodePage::Unheld::IsLeftOut), written);
    EXPECT_FALSE(page.fromUtf8(typed).has_value()) << "the strict conversion takes no look-alike";
    // Another code page does not write it.
    const Id other = entry.page == Id::Windows1252 ? Id::Windows1250 : Id::Windows1252;
    EXPECT_EQ(CodePage::of(other).fromUtf8Lossy(typed, CodePage::Unheld::IsLeftOut), "");
  }
  codepage::Substitutions said;
  EXPECT_EQ(CodePage::of(Id::Windows1250).fromUtf8Lossy("Ieșire și țara", CodePage::Unheld::IsLeftOut, &said),
            CodePage::of(Id::Windows1250).fromUtf8("Ieşire şi ţara").value());
  EXPECT_EQ(said.folded, 3u);
  EXPECT_EQ(said.folds.size(), 2u) << "each kind once";
}
