#include "CodePageGuess.h"

#include <uchardet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace codepage {
namespace {

// Lines looked at for a sample, at most, spread over the table.
constexpr std::size_t kSampleLines = 4096;

struct Answer {
  std::string_view detected; // the detector's name for the charset, upper case
  Id codePage;
};

// The detector's answers, each with the Windows code page of its script. Answers of other
// scripts (Chinese, Japanese, UTF-8) are no code page of a table.
constexpr std::array kAnswers = {
    Answer{"WINDOWS-1252", Id::Windows1252}, Answer{"ISO-8859-1", Id::Windows1252},
    Answer{"ISO-8859-15", Id::Windows1252},  Answer{"WINDOWS-1250", Id::Windows1250},
    Answer{"ISO-8859-2", Id::Windows1250},   Answer{"MAC-CENTRALEUROPE", Id::Windows1250},
    Answer{"IBM852", Id::Windows1250},       Answer{"WINDOWS-1251", Id::Windows1251},
    Answer{"ISO-8859-5", Id::Windows1251},   Answer{"KOI8-R", Id::Windows1251},
    Answer{"KOI8-U", Id::Windows1251},       Answer{"IBM855", Id::Windows1251},
    Answer{"IBM866", Id::Windows1251},       Answer{"MAC-CYRILLIC", Id::Windows1251},
    Answer{"WINDOWS-1253", Id::Windows1253}, Answer{"ISO-8859-7", Id::Windows1253},
    Answer{"WINDOWS-1254", Id::Windows1254}, Answer{"ISO-8859-9", Id::Windows1254},
    Answer{"WINDOWS-1255", Id::Windows1255}, Answer{"ISO-8859-8", Id::Windows1255},
    Answer{"WINDOWS-1256", Id::Windows1256}, Answer{"ISO-8859-6", Id::Windows1256},
    Answer{"WINDOWS-1257", Id::Windows1257}, Answer{"ISO-8859-13", Id::Windows1257},
    Answer{"ISO-8859-4", Id::Windows1257},   Answer{"WINDOWS-1258", Id::Windows1258},
    Answer{"VISCII", Id::Windows1258},       Answer{"WINDOWS-874", Id::Windows874},
    Answer{"TIS-620", Id::Windows874},       Answer{"ISO-8859-11", Id::Windows874},
};

bool holdsHighByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

std::optional<Id> guess(std::string_view sample) {
  if (!holdsHighByte(sample)) return std::nullopt;
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
  if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return std::nullopt;
  uchardet_data_end(detector.get());
  std::string detected = uchardet_get_charset(detector.get());
  for (char &c : detected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Answer &answer : kAnswers)
    if (answer.detected == detected) return answer.codePage;
  return std::nullopt;
}

std::string sampleLines(std::size_t count, const std::function<std::string_view(std::size_t)> &line) {
  std::string sample;
  const std::size_t looked = std::min(count, kSampleLines);
  for (std::size_t k = 0; k < looked && sample.size() < kGuessSampleBytes; ++k) {
    const std::string_view text = line(count <= kSampleLines ? k : k * count / kSampleLines);
    if (!holdsHighByte(text)) continue;
    sample.append(text.substr(0, kGuessSampleBytes - sample.size()));
    if (sample.size() < kGuessSampleBytes) sample.push_back('\n');
  }
  return sample;
}

} // namespace codepage
