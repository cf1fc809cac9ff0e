#include "CodePageGuess.h"

#include "CodePageDetectors.h"
#include "CodePageReading.h"

#include <algorithm>
#include <optional>

namespace codepage {
namespace {

// Lines looked at for a sample, at most, spread over the table.
constexpr std::size_t kSampleLines = 4096;
// ICU is confident of a language of its own from this confidence on, and decides between the
// Latin code pages when its next Latin answer is this far behind. Measured on translated texts
// of 30 languages: ICU's right answers about Western texts stand at 40 to 98 and well ahead,
// while its answers about Baltic and Vietnamese texts, whose languages it does not know, stay
// below 40 and close together.
constexpr int kIcuConfident = 40;
constexpr int kIcuLead = 20;
// The bytes that are Icelandic letters in windows-1252 (Ð, Þ, ð, þ) and Š, Ž, š, ž in
// windows-1257; one in a hundred of the bytes beyond ASCII is more than a stray name holds.
constexpr unsigned char kIcelandicLetters[] = {0xD0, 0xDE, 0xF0, 0xFE};
constexpr std::size_t kIcelandicShare = 100;
// Õ and õ: Estonian's own letters, the same bytes in windows-1252 and windows-1257. Among the
// Western languages only Portuguese has them, and its other letters read otherwise in
// windows-1257.
constexpr unsigned char kEstonianLetters[] = {0xD5, 0xF5};

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

std::size_t highBytes(std::string_view bytes) {
  return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), isHigh));
}

bool isLatin(Id id) {
  return id == Id::Windows1250 || id == Id::Windows1252 || id == Id::Windows1254 || id == Id::Windows1257 ||
         id == Id::Windows1258;
}

// Where the first byte of `bytes` stands that is not part of a well-formed UTF-8 character.
std::size_t firstNonUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (!isHigh(bytes[i])) {
      ++i;
      continue;
    }
    const auto character = firstUtf8Character(bytes.substr(i));
    if (!character) break;
    i += character->length;
  }
  return i;
}

// The sample without its lines that are well-formed UTF-8, from the first byte of the rest that
// is not: the detector makes up its mind on the first bytes it sees.
std::string_view notUtf8(std::string_view sample, std::string &kept) {
  while (!sample.empty()) {
    const std::size_t end = std::min(sample.find('\n'), sample.size());
    const std::string_view line = sample.substr(0, end);
    if (firstNonUtf8(line) < line.size()) kept.append(line).push_back('\n');
    sample.remove_prefix(std::min(end + 1, sample.size()));
  }
  return std::string_view(kept).substr(firstNonUtf8(kept));
}

// What the detectors answered, and what the answers are worth.
struct Evidence {
  std::string_view sample;
  std::optional<Id> uchardet;
  std::vector<IcuAnswer> icu;

  // ICU's first Latin answer, its confidence, and how far ahead of the next Latin one it is.
  struct Latin {
    std::optional<Id> page;
    int confidence = 0;
    int lead = 100;
  };
  Latin icuLatin() const {
    Latin latin;
    for (const IcuAnswer &answer : icu) {
      if (!isLatin(answer.page)) continue;
      if (!latin.page) {
        latin.page = answer.page;
        latin.confidence = answer.confidence;
      } else {
        latin.lead = latin.confidence - answer.confidence;
        break;
      }
    }
    return latin;
  }

  template <std::size_t N> std::size_t count(const unsigned char (&bytes)[N]) const {
    return static_cast<std::size_t>(std::count_if(sample.begin(), sample.end(), [&bytes](char c) {
      return std::find(std::begin(bytes), std::end(bytes), static_cast<unsigned char>(c)) != std::end(bytes);
    }));
  }

  // Whether the letters may be a Baltic table's that windows-1252 shows otherwise or alike.
  bool mayBeBaltic() const {
    if (count(kIcelandicLetters) * kIcelandicShare >= highBytes(sample)) return true;
    return count(kEstonianLetters) > 0 && readAlike(CodePage::of(kDefault), CodePage::of(Id::Windows1257), sample);
  }

  // Whether `page` stands as the guess, given the letters.
  bool stands(Id page) const {
    const CodePage &code = CodePage::of(page);
    if (!readsAsText(code, sample)) return false;
    if (page == kDefault) return !mayBeBaltic();
    return !readAlike(code, CodePage::of(kDefault), sample);
  }

  // The detectors' answer, weighed; nothing when they do not tell.
  std::optional<Id> answer() const {
    const std::size_t evidence = highBytes(sample);
    if (evidence < kMinimumEvidence) return std::nullopt;
    if (uchardet && !isLatin(*uchardet)) return uchardet;
    const Latin latin = icuLatin();
    if (uchardet && uchardet == latin.page) return uchardet;
    // The detectors differ: a few letters are not enough to side with one.
    if (evidence < kContestedEvidence) return std::nullopt;
    if (latin.page && latin.confidence >= kIcuConfident && latin.lead >= kIcuLead) return latin.page;
    const bool unknownToIcu = uchardet && (*uchardet == Id::Windows1257 || *uchardet == Id::Windows1258);
    if (unknownToIcu && latin.confidence < kIcuConfident) return uchardet;
    return std::nullopt;
  }

  // The code pages other than `shown` that read the texts as text: windows-1257 first when
  // the letters look like a Baltic table's in windows-1252, then the detectors' answers, then
  // the others in the order of their numbers.
  std::vector<Id> alsoFitting(Id shown) const {
    std::vector<Id> order;
    if (mayBeBaltic()) order.push_back(Id::Windows1257);
    if (uchardet) order.push_back(*uchardet);
    for (const IcuAnswer &answer : icu) order.push_back(answer.page);
    order.insert(order.end(), kAll.begin(), kAll.end());
    std::vector<Id> fitting;
    for (const Id id : order) {
      if (id == shown || std::find(fitting.begin(), fitting.end(), id) != fitting.end()) continue;
      if (readsAsText(CodePage::of(id), sample)) fitting.push_back(id);
    }
    return fitting;
  }
};

std::optional<Id> askUchardetForTable(std::string_view sample) {
  const UchardetAnswer first = askUchardet(sample);
  if (!first.saidUtf8) return first.page;
  std::string kept;
  const std::string_view rest = notUtf8(sample, kept);
  if (rest.empty()) return std::nullopt;
  return askUchardet(rest).page;
}

// The text of an entry line: what follows its name's "]" and the space after it.
std::string_view textOf(std::string_view line) {
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos) return line;
  line.remove_prefix(close + 1);
  if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

} // namespace

Guess guess(std::string_view sample) {
  Guess result;
  if (highBytes(sample) == 0) return result;
  const Evidence said{sample, askUchardetForTable(sample), askIcu(sample)};
  if (const std::optional<Id> answer = said.answer(); answer && said.stands(*answer)) {
    result.certainty = Guess::Certainty::Sure;
    result.page = *answer;
    return result;
  }
  result.certainty = Guess::Certainty::NotSure;
  result.page = kDefault;
  result.alsoFits = said.alsoFitting(kDefault);
  return result;
}

std::string sampleLines(std::size_t count, const std::function<std::string_view(std::size_t)> &line) {
  std::string sample;
  const std::size_t looked = std::min(count, kSampleLines);
  for (std::size_t k = 0; k < looked && sample.size() < kGuessSampleBytes; ++k) {
    const std::string_view text = textOf(line(count <= kSampleLines ? k : k * count / kSampleLines));
    if (highBytes(text) == 0) continue;
    sample.append(text.substr(0, kGuessSampleBytes - sample.size()));
    if (sample.size() < kGuessSampleBytes) sample.push_back('\n');
  }
  return sample;
}

} // namespace codepage
