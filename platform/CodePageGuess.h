#pragma once
// Guessing the code page of a table's texts from their bytes, with a charset detector made for
// this (uchardet). The detector tells the script of the text's letters by their statistics; its
// answer is taken as the Windows code page of that script, the only kind a table is written in
// (a Greek text it reads as ISO-8859-7 is a windows-1253 table, a Thai one read as TIS-620 is
// windows-874). A text of ASCII alone tells nothing.

#include "codepage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// Bytes a guess looks at, at most: enough for the detector, and a guess never reads a large
// table twice.
inline constexpr std::size_t kGuessSampleBytes = 16 * 1024;

// The code page whose letters the high bytes of `sample` are; nothing when the sample holds no
// byte above 127 or the detector names no script of a listed code page.
std::optional<Id> guess(std::string_view sample);

// A sample of `count` lines for guess(): the lines that hold a byte above 127, taken from lines
// spread evenly over the whole table, up to kGuessSampleBytes. `line(i)` reads line i.
std::string sampleLines(std::size_t count, const std::function<std::string_view(std::size_t)> &line);

} // namespace codepage
