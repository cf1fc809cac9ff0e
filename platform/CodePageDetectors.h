#pragma once
// What the two charset detectors say of a sample of a table's texts, as Windows code pages.
//
// uchardet knows every script of the code pages and tells them apart well, also on a few
// lines, but among the Latin ones it often takes a short Western text (Italian, Dutch,
// Catalan) for Central European or Baltic. ICU's detector (ucsdet) knows the Western and
// Central European languages by their letters' statistics and says how confident it is, but
// it has no Baltic, Vietnamese or Thai at all. CodePageGuess weighs the two.
//
// Each answer that names a script is taken as that script's Windows code page, the only kind
// a table is written in: ISO-8859-2 and ISO-8859-16 (Romanian) as windows-1250, the ISO, KOI8,
// DOS and Mac Cyrillic pages as windows-1251, TIS-620 and ISO-8859-11 as windows-874, and so on.
// Answers of no single-byte script (UTF-8, Chinese, Japanese, ISO-8859-3) are none.

#include "codepage.h"

#include <optional>
#include <string_view>
#include <vector>

namespace codepage {

// The Windows code page that a detector's name of a charset stands for (in any letter case).
std::optional<Id> windowsPageOf(std::string_view detectedName);

// uchardet's answer.
struct UchardetAnswer {
  std::optional<Id> page;
  bool saidUtf8 = false; // the bytes happen to be valid UTF-8 (which no table's texts are)
};
UchardetAnswer askUchardet(std::string_view sample);

// ICU's answers that name a Windows code page, most confident first, each page once.
struct IcuAnswer {
  Id page;
  int confidence; // 0 to 100
};
std::vector<IcuAnswer> askIcu(std::string_view sample);

} // namespace codepage
