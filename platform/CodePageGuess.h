#pragma once
// Guessing the code page of a table's texts from their bytes, and knowing when the bytes do not
// tell. Two charset detectors made for this are asked (CodePageDetectors.h), and a guess stands
// only on enough evidence:
//  - at least kMinimumEvidence bytes beyond ASCII, and kContestedEvidence where the detectors
//    name different Latin code pages: a word or two with an accent tells nothing for sure
//    ("non è" is Italian in windows-1252 and "non č" Czech in windows-1250);
//  - a script other than Latin (Cyrillic, Greek, Hebrew, Arabic, Thai) as uchardet tells it;
//  - among the Latin code pages: ICU's answer when it is confident and well ahead of its next
//    Latin answer; else a Baltic or Vietnamese answer of uchardet while ICU, which knows
//    neither, is confident of no language of its own; else both detectors agreeing;
//  - and the answer must read the texts as text (CodePageReading.h), must read them otherwise
//    than windows-1252 (else windows-1252 shows them the same, and nothing tells which of the
//    two the table was written in); and windows-1252 must not be what an Estonian table looks
//    like in it: its Icelandic letters ð and þ a share of the letters (they are š and ž in
//    windows-1257), or Estonian's õ among letters that windows-1257 reads alike (ä, ö, ü).
// A detector that says UTF-8 has seen a table whose bytes happen to be valid UTF-8 too (a Thai
// word of two letters can be): it is asked again without the lines that are.

#include "codepage.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace codepage {

// Bytes a guess looks at, at most: enough for the detectors, and a guess never reads a large
// table twice.
inline constexpr std::size_t kGuessSampleBytes = 16 * 1024;
// Bytes beyond ASCII that a guess needs, at least, to be sure of anything.
inline constexpr std::size_t kMinimumEvidence = 4;
inline constexpr std::size_t kContestedEvidence = 8;

struct Guess {
  enum class Certainty {
    NoLetters, // no byte beyond ASCII: nothing to guess from
    Sure,      // `page` is the code page of the texts
    NotSure,   // the bytes do not tell; windows-1252, the most common, shows them
  };
  Certainty certainty = Certainty::NoLetters;
  Id page = kDefault;
  // NotSure: the other code pages that read the bytes as text, likeliest first (the detectors'
  // answers first).
  std::vector<Id> alsoFits;

  bool sure() const { return certainty == Certainty::Sure; }
};

// The guess for a sample of texts (sampleLines).
Guess guess(std::string_view sample);

// A sample of `count` entry lines for guess(): the texts (without "[NAME] ") of the lines that
// hold a byte above 127, taken from lines spread evenly over the whole table, up to
// kGuessSampleBytes. `line(i)` reads line i.
std::string sampleLines(std::size_t count, const std::function<std::string_view(std::size_t)> &line);

} // namespace codepage
