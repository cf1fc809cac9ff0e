#pragma once
// The ANSI code pages a table's texts can be written in: the single-byte code pages of Windows
// (windows-874 and windows-1250 to windows-1258), each byte one character.
//
// Every code page is one-to-one on bytes 0 to 255, so that reading a table in any of them and
// writing it back never changes a byte: a byte that a code page leaves undefined stands for the
// Unicode character of the same value (a C1 control for 0x80-0x9F, a Latin-1 character above),
// which no defined byte of that code page uses. The characters come from the system's own
// conversion tables (iconv), read once per code page; converting is then a table lookup.
//
// Letters follow the code page too: their case folding, and which bytes are letters, marks or
// digits, come from Unicode's character data (ICU) for the characters the bytes stand for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codepage {

enum class Id : std::uint8_t {
  Windows874,
  Windows1250,
  Windows1251,
  Windows1252,
  Windows1253,
  Windows1254,
  Windows1255,
  Windows1256,
  Windows1257,
  Windows1258,
};

// Every code page, in the order of their numbers.
inline constexpr std::array kAll = {Id::Windows874,  Id::Windows1250, Id::Windows1251, Id::Windows1252,
                                    Id::Windows1253, Id::Windows1254, Id::Windows1255, Id::Windows1256,
                                    Id::Windows1257, Id::Windows1258};

// Tables are read and written in windows-1252 unless a code page is chosen.
inline constexpr Id kDefault = Id::Windows1252;

// A character read from the start of UTF-8 text, and the bytes it took.
struct Utf8Character {
  char32_t value;
  std::size_t length;
};
// The character that `utf8` starts with; nothing when it does not start with a well-formed one
// (a stray continuation byte, a cut or overlong sequence, a surrogate, a value past U+10FFFF).
std::optional<Utf8Character> firstUtf8Character(std::string_view utf8);

// What became of the characters that a code page cannot hold as they are, when text a person
// wrote was taken into it.
struct Substitutions {
  struct Fold {
    char32_t typed;
    char32_t written;
  };
  std::size_t folded = 0;          // characters written as their look-alike
  std::vector<Fold> folds;         // each kind of look-alike written, once, in order
  std::size_t unheld = 0;          // characters the code page holds in no way
  std::optional<char32_t> firstUnheld;
};

class CodePage {
public:
  // The code page, its tables built at the first call (safe from any thread).
  static const CodePage &of(Id id);
  static const CodePage &windows1252() { return of(Id::Windows1252); }

  // The code page that `name` names: "windows-1251", "cp1251" or "1251", in any case.
  static std::optional<Id> byName(std::string_view name);
  // "windows-874, windows-1250, ..., windows-1258", for messages that list them.
  static std::string knownNames();

  Id id() const { return m_id; }
  // "windows-1251"
  std::string_view name() const;
  // The script or region it serves: "Cyrillic", "Central European", "Western", ...
  std::string_view script() const;
  // "Cyrillic (windows-1251)", as a menu shows it.
  std::string label() const;

  // The Unicode character that a byte stands for.
  char32_t toUnicode(unsigned char byte) const { return m_unicode[byte]; }
  // Whether the code page gives the byte a character of its own (an undefined byte stands for
  // the Unicode character of its value only so that every byte survives a load and save).
  bool defines(unsigned char byte) const { return m_defined[byte]; }
  // The byte that holds a Unicode character, or nothing when the code page has none for it.
  std::optional<unsigned char> fromUnicode(char32_t ch) const;

  // Bytes of the code page as UTF-8.
  std::string toUtf8(std::string_view bytes) const;
  void appendUtf8(std::string &out, std::string_view bytes) const;

  // UTF-8 as bytes of the code page. A character that the code page holds as a letter and
  // combining marks (windows-1258 writes Vietnamese tone marks, windows-1255 Hebrew points as
  // bytes of their own) becomes those bytes. A malformed sequence or a character that the code
  // page cannot hold makes it fail; `badOffset` then receives the byte offset in `utf8`.
  std::optional<std::string> fromUtf8(std::string_view utf8, std::size_t *badOffset = nullptr) const;
  // The same, appended to `out`; false where fromUtf8 fails, with part of the text appended.
  bool appendFromUtf8(std::string &out, std::string_view utf8, std::size_t *badOffset = nullptr) const;

  // UTF-8 as bytes of the code page, the way fromUtf8 takes it, but a character that the code
  // page cannot hold and whose look-alike it holds (LookAlikes.h) is written as the look-alike.
  // Fails like appendFromUtf8 on a character that is neither; `said` counts the look-alikes.
  bool appendFromUtf8Folding(std::string &out, std::string_view utf8, std::size_t *badOffset,
                             Substitutions *said) const;

  // UTF-8 as bytes of the code page, for text that a person typed, pasted or dropped: a
  // character the code page cannot hold is written as its look-alike, when it has one; every
  // other (and every malformed sequence) becomes "?" or is left out. A "?" of the text itself
  // is not counted.
  enum class Unheld { BecomesQuestionMark, IsLeftOut };
  std::string fromUtf8Lossy(std::string_view utf8, Unheld unheld, Substitutions *said = nullptr) const;

  // The byte that stands for the byte's whole class of letters that match when case does not
  // matter: Unicode's case folding of the characters the bytes stand for (Σ, σ and ς are one
  // letter), with the Turkish and Azerbaijani rules in windows-1254 (I and ı are one letter,
  // İ and i another). Two bytes match without case exactly when their folds are equal.
  unsigned char fold(unsigned char byte) const { return m_fold[byte]; }
  // Whether the byte is a letter, a mark that belongs to a letter, or a digit: whole-word
  // matching and word steps.
  bool isLetterOrDigit(unsigned char byte) const { return m_wordByte[byte]; }
  // Whether the byte is a combining mark (a Thai vowel sign or tone mark, a Hebrew point, a
  // Vietnamese tone): it belongs to the letter before it, and nothing stops between the two.
  bool isMark(unsigned char byte) const { return m_mark[byte]; }

private:
  explicit CodePage(Id id);
  // The bytes of a character held as a letter and combining marks, or null.
  const std::string *composedBytes(char32_t ch) const;

  Id m_id;
  std::array<char32_t, 256> m_unicode{};
  std::array<bool, 256> m_defined{};
  // Each byte's UTF-8 form: converting a large table is a copy per byte.
  std::array<std::array<char, 4>, 256> m_utf8{};
  std::array<unsigned char, 256> m_utf8Length{};
  // (character, byte) pairs ordered by character, for fromUnicode.
  std::array<std::pair<char32_t, unsigned char>, 256> m_byCharacter{};
  std::array<unsigned char, 256> m_fold{};
  std::array<bool, 256> m_wordByte{};
  std::array<bool, 256> m_mark{};
  // Characters held as a letter and combining marks, ordered by character, with their bytes.
  std::vector<std::pair<char32_t, std::string>> m_composed;
};

} // namespace codepage
