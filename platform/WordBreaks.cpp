#include "WordBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace codepage {
namespace {

// Making the iterator reads the Thai dictionary: one per thread, made at its first use.
icu::BreakIterator *thaiWords() {
  thread_local const std::unique_ptr<icu::BreakIterator> words = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale("th"), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return words.get();
}

} // namespace

std::vector<int> wordStartsWithinRuns(std::string_view line, const CodePage &page) {
  if (page.id() != Id::Windows874) return {};
  const auto isThai = [](char c) { return static_cast<unsigned char>(c) >= 0xA1; };
  if (std::none_of(line.begin(), line.end(), isThai)) return {};
  icu::BreakIterator *words = thaiWords();
  if (!words) return {};
  // Every character of the code page is one UTF-16 unit: an offset in the text is one in the line.
  icu::UnicodeString text;
  for (const char c : line) text.append(static_cast<char16_t>(page.toUnicode(static_cast<unsigned char>(c))));
  words->setText(text);
  std::vector<int> starts;
  const auto length = static_cast<int32_t>(line.size());
  for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next()) {
    if (at <= 0 || at >= length) continue;
    const auto before = static_cast<unsigned char>(line[static_cast<std::size_t>(at - 1)]);
    const auto after = static_cast<unsigned char>(line[static_cast<std::size_t>(at)]);
    if (page.isLetterOrDigit(before) && page.isLetterOrDigit(after) && !page.isMark(after)) starts.push_back(at);
  }
  return starts;
}

} // namespace codepage
