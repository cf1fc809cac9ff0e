#pragma once
// How a code page reads a sample of a table's texts: whether its bytes make words that a real
// text could hold. The charset detectors judge by the statistics of letters; this looks at
// what no real text does, whatever its language:
//  - a byte the code page leaves undefined, or reads as a control character;
//  - a capital letter after a small one inside a word ("αΒγ": pointed Hebrew read as Greek,
//    whose points become Greek capitals between the small letters);
//  - Latin letters and letters of another script in one word ("tхй": Estonian read as
//    Cyrillic).
// Only words that hold a byte beyond ASCII count: "McDonald" and "iPhone" say nothing.

#include "codepage.h"

#include <string_view>

namespace codepage {

struct Reading {
  bool everyByteDefined = true;
  int words = 0;    // words holding a letter beyond ASCII
  int oddWords = 0; // of them, words no real text holds
};

Reading readingOf(const CodePage &page, std::string_view sample);

// Whether the code page reads the sample as text: every byte defined, and at most one word in
// ten odd (a table holds the odd name or abbreviation).
bool readsAsText(const CodePage &page, std::string_view sample);

// Whether two code pages read every byte beyond ASCII of the sample as the same character.
bool readAlike(const CodePage &a, const CodePage &b, std::string_view sample);

} // namespace codepage
