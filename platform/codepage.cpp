#include "codepage.h"

#include "LookAlikes.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <stdexcept>

namespace codepage {
namespace {

struct Names {
  Id id;
  std::string_view name;
  std::string_view number;
  std::string_view script;
};

constexpr std::array<Names, kAll.size()> kNames = {{
    {Id::Windows874, "windows-874", "874", "Thai"},
    {Id::Windows1250, "windows-1250", "1250", "Central European"},
    {Id::Windows1251, "windows-1251", "1251", "Cyrillic"},
    {Id::Windows1252, "windows-1252", "1252", "Western"},
    {Id::Windows1253, "windows-1253", "1253", "Greek"},
    {Id::Windows1254, "windows-1254", "1254", "Turkish"},
    {Id::Windows1255, "windows-1255", "1255", "Hebrew"},
    {Id::Windows1256, "windows-1256", "1256", "Arabic"},
    {Id::Windows1257, "windows-1257", "1257", "Baltic"},
    {Id::Windows1258, "windows-1258", "1258", "Vietnamese"},
}};

const Names &namesOf(Id id) { return kNames[static_cast<std::size_t>(id)]; }

// The first of the private-use characters that stand for undefined bytes whose own value the
// code page already gives to another byte (none does with today's tables; this keeps the code
// page one-to-one should a system's table ever differ).
constexpr char32_t kPrivateUse = 0xF700;

// The character the system's conversion table gives the byte, or nothing when it leaves the
// byte undefined.
std::optional<char32_t> systemCharacter(iconv_t converter, unsigned char byte) {
  char in = static_cast<char>(byte);
  unsigned char out[8];
  char *inPtr = &in;
  auto *outPtr = reinterpret_cast<char *>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh state for each byte
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  // Some converters hold a character back until the end of the input (windows-1255, -1258).
  if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  if (sizeof out - outLeft != 4) return std::nullopt; // not exactly one character
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
}

struct SystemTable {
  std::array<char32_t, 256> unicode{};
  std::array<bool, 256> defined{};
};

SystemTable readSystemTable(std::string_view name) {
  const std::string upper = "WINDOWS-" + std::string(name.substr(name.find('-') + 1));
  const iconv_t converter = iconv_open("UTF-32LE", upper.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("the system has no conversion table for " + std::string(name));
  std::array<std::optional<char32_t>, 256> defined{};
  for (int b = 1; b < 256; ++b) defined[b] = systemCharacter(converter, static_cast<unsigned char>(b));
  iconv_close(converter);
  SystemTable table;
  const auto taken = [&defined](char32_t ch) {
    return std::any_of(defined.begin(), defined.end(), [ch](const auto &d) { return d == ch; });
  };
  table.defined[0] = true;
  for (int b = 1; b < 256; ++b) {
    table.defined[b] = defined[b].has_value();
    if (defined[b]) table.unicode[b] = *defined[b];
    else table.unicode[b] = taken(static_cast<char32_t>(b)) ? kPrivateUse + static_cast<char32_t>(b) : static_cast<char32_t>(b);
  }
  return table;
}

// The characters that the system's conversion writes as a letter and combining marks in the
// code page `name`, with those bytes. Looked for among the accented Latin letters and the Hebrew
// letters with points, where such characters are.
std::vector<std::pair<char32_t, std::string>> readSystemCompositions(std::string_view name) {
  const std::string upper = "WINDOWS-" + std::string(name.substr(name.find('-') + 1));
  const iconv_t converter = iconv_open(upper.c_str(), "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("the system has no conversion table for " + std::string(name));
  std::vector<std::pair<char32_t, std::string>> composed;
  constexpr std::pair<char32_t, char32_t> kRanges[] = {{0x00C0, 0x02FF}, {0x1E00, 0x1EFF}, {0xFB1D, 0xFB4F}};
  for (const auto &[first, last] : kRanges) {
    for (char32_t c = first; c <= last; ++c) {
      const unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                   static_cast<unsigned char>(c >> 16), 0};
      char out[8];
      auto *inPtr = reinterpret_cast<char *>(const_cast<unsigned char *>(in));
      char *outPtr = out;
      std::size_t inLeft = sizeof in, outLeft = sizeof out;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
      if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
      const std::size_t written = sizeof out - outLeft;
      if (written >= 2) composed.emplace_back(c, std::string(out, written));
    }
  }
  iconv_close(converter);
  return composed;
}

void putUtf8(std::array<char, 4> &out, unsigned char &length, char32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    length = 1;
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    length = 2;
  } else if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    length = 3;
  } else {
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    length = 4;
  }
}

bool isMarkCharacter(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool isWordCharacter(char32_t c) {
  // Letters, the marks that belong to them (a Thai tone mark, a Hebrew point, a Vietnamese tone
  // of windows-1258), digits, and the superscript digits.
  return u_isalnum(static_cast<UChar32>(c)) || isMarkCharacter(c) || c == 0x00B2 || c == 0x00B3 || c == 0x00B9;
}

// Unicode's full case folding of the character (in windows-1254 with the Turkish rules for the
// dotted and dotless i), as UTF-16.
std::u16string caseFolded(char32_t c, Id id) {
  UChar in[2];
  int32_t length = 0;
  UBool error = false;
  U16_APPEND(in, length, 2, static_cast<UChar32>(c), error);
  if (error) return {};
  UChar out[8];
  UErrorCode status = U_ZERO_ERROR;
  const uint32_t options = id == Id::Windows1254 ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
  const int32_t folded = u_strFoldCase(out, 8, in, length, options, &status);
  if (U_FAILURE(status)) return std::u16string(in, in + length);
  return std::u16string(out, out + folded);
}

} // namespace

CodePage::CodePage(Id id) : m_id(id), m_composed(readSystemCompositions(namesOf(id).name)) {
  const SystemTable table = readSystemTable(namesOf(id).name);
  m_unicode = table.unicode;
  m_defined = table.defined;
  for (int b = 0; b < 256; ++b) {
    putUtf8(m_utf8[b], m_utf8Length[b], m_unicode[b]);
    m_byCharacter[b] = {m_unicode[b], static_cast<unsigned char>(b)};
  }
  std::sort(m_byCharacter.begin(), m_byCharacter.end());
  // Each byte's fold is the first byte whose character folds to the same text.
  std::array<std::u16string, 256> folded;
  for (int b = 0; b < 256; ++b) {
    folded[b] = caseFolded(m_unicode[b], id);
    int first = 0;
    while (folded[first] != folded[b]) ++first;
    m_fold[b] = static_cast<unsigned char>(first);
    m_wordByte[b] = isWordCharacter(m_unicode[b]);
    m_mark[b] = isMarkCharacter(m_unicode[b]);
  }
}

const CodePage &CodePage::of(Id id) {
  static std::array<std::once_flag, kAll.size()> built;
  static std::array<std::optional<CodePage>, kAll.size()> pages;
  const auto index = static_cast<std::size_t>(id);
  std::call_once(built[index], [id, index] { pages[index].emplace(CodePage(id)); });
  return *pages[index];
}

std::optional<Id> CodePage::byName(std::string_view name) {
  std::string lower(name);
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Names &names : kNames) {
    if (lower == names.name || lower == names.number || lower == "cp" + std::string(names.number)) return names.id;
  }
  return std::nullopt;
}

std::string CodePage::knownNames() {
  std::string list;
  for (const Names &names : kNames) {
    if (!list.empty()) list += ", ";
    list += names.name;
  }
  return list;
}

std::string_view CodePage::name() const { return namesOf(m_id).name; }
std::string_view CodePage::script() const { return namesOf(m_id).script; }
std::string CodePage::label() const { return std::string(script()) + " (" + std::string(name()) + ")"; }

std::optional<unsigned char> CodePage::fromUnicode(char32_t ch) const {
  const auto found = std::lower_bound(m_byCharacter.begin(), m_byCharacter.end(), std::pair<char32_t, unsigned char>{ch, 0});
  if (found == m_byCharacter.end() || found->first != ch) return std::nullopt;
  return found->second;
}

const std::string *CodePage::composedBytes(char32_t ch) const {
  const auto found = std::lower_bound(m_composed.begin(), m_composed.end(), ch,
                                      [](const auto &entry, char32_t c) { return entry.first < c; });
  return found != m_composed.end() && found->first == ch ? &found->second : nullptr;
}

void CodePage::appendUtf8(std::string &out, std::string_view bytes) const {
  // Room for the longest text the bytes can make, filled through a pointer; ASCII, which most
  // texts are mostly made of, is copied a run at a time.
  const std::size_t start = out.size();
  out.resize(start + 3 * bytes.size());
  char *to = out.data() + start;
  const char *from = bytes.data(), *end = from + bytes.size();
  while (from < end) {
    const char *run = from;
    while (run < end && static_cast<unsigned char>(*run) < 0x80) ++run;
    std::memcpy(to, from, static_cast<std::size_t>(run - from));
    to += run - from;
    for (from = run; from < end && static_cast<unsigned char>(*from) >= 0x80; ++from) {
      const auto b = static_cast<unsigned char>(*from);
      std::memcpy(to, m_utf8[b].data(), m_utf8Length[b]);
      to += m_utf8Length[b];
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string CodePage::toUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  appendUtf8(out, bytes);
  return out;
}

std::optional<Utf8Character> firstUtf8Character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return Utf8Character{lead, 1};
  std::size_t extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (utf8.size() <= extra) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(utf8[k]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Utf8Character{c, extra + 1};
}

std::optional<std::string> CodePage::fromUtf8(std::string_view utf8, std::size_t *badOffset) const {
  std::string out;
  out.reserve(utf8.size());
  if (!appendFromUtf8(out, utf8, badOffset)) return std::nullopt;
  return out;
}

bool CodePage::appendFromUtf8(std::string &out, std::string_view utf8, std::size_t *badOffset) const {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Every code page holds ASCII as it is: a run of it is taken at once.
    std::size_t ascii = i;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    out.append(utf8.substr(i, ascii - i));
    i = ascii;
    if (i == utf8.size()) break;
    const auto character = firstUtf8Character(utf8.substr(i));
    const auto byte = character ? fromUnicode(character->value) : std::nullopt;
    const std::string *bytes = character && !byte ? composedBytes(character->value) : nullptr;
    if (!byte && !bytes) {
      if (badOffset) *badOffset = i;
      return false;
    }
    if (byte) out.push_back(static_cast<char>(*byte));
    else out += *bytes;
    i += character->length;
  }
  return true;
}

namespace {

// The character at the start of `utf8` that the code page could not take, as a look-alike when
// it has one: the look-alike's byte and the length of the character; nothing else.
struct Folded {
  unsigned char byte;
  char32_t typed, written;
  std::size_t length;
};
std::optional<Folded> foldAt(const CodePage &page, std::string_view utf8) {
  const auto character = firstUtf8Character(utf8);
  if (!character) return std::nullopt;
  const auto written = lookAlikeOf(page.id(), character->value);
  const auto byte = written ? page.fromUnicode(*written) : std::nullopt;
  if (!byte) return std::nullopt;
  return Folded{*byte, character->value, *written, character->length};
}

void note(Substitutions *said, const Folded &folded) {
  if (!said) return;
  ++said->folded;
  const bool known = std::any_of(said->folds.begin(), said->folds.end(),
                                 [&](const Substitutions::Fold &f) { return f.typed == folded.typed; });
  if (!known) said->folds.push_back({folded.typed, folded.written});
}

} // namespace

bool CodePage::appendFromUtf8Folding(std::string &out, std::string_view utf8, std::size_t *badOffset,
                                     Substitutions *said) const {
  std::size_t done = 0;
  for (;;) {
    std::size_t bad = 0;
    if (appendFromUtf8(out, utf8.substr(done), &bad)) return true;
    const auto folded = foldAt(*this, utf8.substr(done + bad));
    if (!folded) {
      if (badOffset) *badOffset = done + bad;
      return false;
    }
    out.push_back(static_cast<char>(folded->byte));
    note(said, *folded);
    done += bad + folded->length;
  }
}

std::string CodePage::fromUtf8Lossy(std::string_view utf8, Unheld unheld, Substitutions *said) const {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::size_t bad = 0;
    if (appendFromUtf8Folding(out, utf8, &bad, said)) break;
    if (said) {
      ++said->unheld;
      if (!said->firstUnheld) said->firstUnheld = firstUtf8Character(utf8.substr(bad)).value_or(Utf8Character{0xFFFD, 1}).value;
    }
    if (unheld == Unheld::BecomesQuestionMark) out.push_back('?');
    // Skip the lead byte and any continuation bytes of the character that could not be taken.
    std::size_t next = bad + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    utf8.remove_prefix(next);
  }
  return out;
}

} // namespace codepage
