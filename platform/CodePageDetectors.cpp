/*
 * Runs uchardet and ICU's detector over a sample and turns the charset names they answer into
 * Windows code pages. Both paths go through windowsPageOf and its one table, so the two libraries'
 * answers can be compared page by page. Each call opens its own detector and releases it on
 * return, and a detector that fails gives no answer instead of an error.
 */
#include "CodePageDetectors.h"

#include <uchardet.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <type_traits>

namespace codepage {
namespace {

// Names are compared whole after upper-casing, so an entry in lower case would never match, and a
// variant such as "ISO-8859-8-I" needs an entry of its own.
struct Answer {
  std::string_view detected; // upper case
  Id codePage;
};

// The detectors' names of single-byte charsets, each with the Windows code page of its script.
constexpr std::array kAnswers = {
    Answer{"WINDOWS-1252", Id::Windows1252},  Answer{"ISO-8859-1", Id::Windows1252},
    Answer{"ISO-8859-15", Id::Windows1252},   Answer{"WINDOWS-1250", Id::Windows1250},
    Answer{"ISO-8859-2", Id::Windows1250},    Answer{"ISO-8859-16", Id::Windows1250},
    Answer{"MAC-CENTRALEUROPE", Id::Windows1250}, Answer{"IBM852", Id::Windows1250},
    Answer{"WINDOWS-1251", Id::Windows1251},  Answer{"ISO-8859-5", Id::Windows1251},
    Answer{"KOI8-R", Id::Windows1251},        Answer{"KOI8-U", Id::Windows1251},
    Answer{"IBM855", Id::Windows1251},        Answer{"IBM866", Id::Windows1251},
    Answer{"MAC-CYRILLIC", Id::Windows1251},  Answer{"WINDOWS-1253", Id::Windows1253},
    Answer{"ISO-8859-7", Id::Windows1253},    Answer{"WINDOWS-1254", Id::Windows1254},
    Answer{"ISO-8859-9", Id::Windows1254},    Answer{"WINDOWS-1255", Id::Windows1255},
    Answer{"ISO-8859-8", Id::Windows1255},    Answer{"ISO-8859-8-I", Id::Windows1255},
    Answer{"WINDOWS-1256", Id::Windows1256},  Answer{"ISO-8859-6", Id::Windows1256},
    Answer{"WINDOWS-1257", Id::Windows1257},  Answer{"ISO-8859-13", Id::Windows1257},
    Answer{"ISO-8859-4", Id::Windows1257},    Answer{"ISO-8859-10", Id::Windows1257},
    Answer{"WINDOWS-1258", Id::Windows1258},  Answer{"VISCII", Id::Windows1258},
    Answer{"TCVN", Id::Windows1258},          Answer{"WINDOWS-874", Id::Windows874},
    Answer{"TIS-620", Id::Windows874},        Answer{"ISO-8859-11", Id::Windows874},
};

std::string upperCase(std::string_view name) {
  std::string upper(name);
  // toupper() is undefined for negative values, which a plain char can hold; hence the cast to
  // unsigned char first.
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

} // namespace

std::optional<Id> windowsPageOf(std::string_view detectedName) {
  const std::string upper = upperCase(detectedName);
  for (const Answer &answer : kAnswers)
    if (answer.detected == upper) return answer.codePage;
  // A name outside the table, such as "UTF-8", ends here.
  return std::nullopt;
}

UchardetAnswer askUchardet(std::string_view sample) {
  // uchardet_t is itself a pointer type, so the pointer is stripped off for unique_ptr to add it
  // again.
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
  if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return {};
  // uchardet settles its answer only when told that the data has ended, so this must come before
  // the charset is asked for.
  uchardet_data_end(detector.get());
  const std::string detected = upperCase(uchardet_get_charset(detector.get()));
  return {windowsPageOf(detected), detected == "UTF-8"};
}

std::vector<IcuAnswer> askIcu(std::string_view sample) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector *)> detector(ucsdet_open(&status), ucsdet_close);
  if (U_FAILURE(status)) return {};
  // ICU keeps a pointer to the text and makes no copy; `sample` must stay alive until the matches
  // have been read.
  ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
  int32_t count = 0;
  const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &count, &status);
  // ICU calls do nothing once `status` holds a failure, so this one test covers setting the text
  // as well as detecting.
  if (U_FAILURE(status)) return {};
  std::vector<IcuAnswer> answers;
  // The matches belong to the detector and are not freed here. They come most confident first, and
  // `answers` keeps that order.
  for (int32_t i = 0; i < count; ++i) {
    const char *name = ucsdet_getName(matches[i], &status);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
    // A failure midway keeps the answers gathered so far.
    if (U_FAILURE(status) || !name) return answers;
    const std::optional<Id> page = windowsPageOf(name);
    // Several charsets share a page. If ISO-8859-2 comes at 50 and windows-1250 at 45, only
    // windows-1250 at 50 is kept; a second entry would make CodePageGuess see a lead of 5 over the
    // same page.
    const bool listed = page && std::any_of(answers.begin(), answers.end(), [&](const IcuAnswer &a) { return a.page == *page; });
    if (page && !listed) answers.push_back({*page, confidence});
  }
  return answers;
}

} // namespace codepage
