#pragma once
// The characters that a code page's own users write for a character it lacks: the look-alike
// every text in that code page has, which today's keyboards and catalogues type as another
// character. Typing, paste, drop and `jmq build` write the look-alike (and say so where text
// came in whole); everything else that a code page lacks stays unwritten or becomes "?".
//
//   code page     typed                                 written
//   windows-1250  ș ț Ș Ț  (Romanian, comma below)       ş ţ Ş Ţ  (cedilla): every Romanian text in
//                                                        windows-1250 has them, and the standard
//                                                        Romanian layout types the comma forms
//   windows-1256  ی  (Persian yeh, U+06CC)               ي  (Arabic yeh, U+064A): Persian texts in
//                                                        windows-1256 use it; Persian keyboards
//                                                        type U+06CC (keheh ک is in the page)
//   windows-1251  ʼ  (Ukrainian apostrophe, U+02BC)      ’  (U+2019), the apostrophe of Ukrainian
//                                                        texts in windows-1251
//
// Characters that Unicode holds as equal (the Greek question mark and ";", a letter and its
// accent typed apart) need no table: they are composed first.

#include "codepage.h"

#include <optional>
#include <span>

namespace codepage {

struct LookAlike {
  Id page;
  char32_t typed;
  char32_t written;
};

// The whole table, page by page.
std::span<const LookAlike> lookAlikes();

// The character `page` writes for `typed`, when the table has one.
std::optional<char32_t> lookAlikeOf(Id page, char32_t typed);

} // namespace codepage
