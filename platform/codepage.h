#pragma once
// The ANSI code page of the texts: windows-1252, one-to-one on bytes 1 to 255
// (the five bytes that have no character of their own map to the C1 control of the same value).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The Unicode character that a byte stands for.
char32_t toUnicode(unsigned char byte);

// The byte that holds a Unicode character, or nothing when the code page has none for it.
std::optional<unsigned char> fromUnicode(char32_t ch);

// Bytes of the code page as UTF-8.
std::string toUtf8(std::string_view bytes);
void appendUtf8(std::string &out, std::string_view bytes);

// UTF-8 as bytes of the code page. A malformed sequence or a character that the
// code page cannot hold makes it fail; `badOffset` then receives the byte offset in `utf8`.
std::optional<std::string> fromUtf8(std::string_view utf8, std::size_t *badOffset = nullptr);

// UTF-8 as bytes of the code page, for text that a person typed or pasted: every character
// the code page cannot hold (and every malformed sequence) becomes "?". `replaced`, when
// given, receives how many characters became "?" (a "?" of the text itself is not counted).
std::string fromUtf8Lossy(std::string_view utf8, std::size_t *replaced = nullptr);

// The single-byte lower-case mapping of the code page (A-Z, the accented capitals, Š Œ Ž Ÿ).
unsigned char toLower(unsigned char byte);

// Whether the byte is a letter or a digit of the code page (used by whole-word matching).
bool isLetterOrDigit(unsigned char byte);

} // namespace codepage
