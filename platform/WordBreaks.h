#pragma once
// Where words begin inside a run of letters, for scripts written without spaces between words:
// Thai, whose word ends ICU's dictionary-based word break iterator finds. Other scripts separate
// their words by spaces and punctuation, which the editor's word steps see byte by byte.

#include "codepage.h"

#include <string_view>
#include <vector>

namespace codepage {

// The offsets in `line`, ascending, at which a word begins right after another one's last
// letter (between two word bytes); none for code pages whose script separates its words.
// Never between a letter and the marks that belong to it.
std::vector<int> wordStartsWithinRuns(std::string_view line, const CodePage &page);

} // namespace codepage
