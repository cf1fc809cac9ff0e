#pragma once
// The 16-bit units of the text data, a few bytes at a time: finding where a text ends and
// moving characters between bytes and units. These loops carry the whole cost of reading
// and writing a large table, so they take 16 bytes at a step where the processor allows,
// and they are defined here so that the per-entry loops of the reader inline them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace textunits {

inline constexpr std::uint32_t kNoBracket = 0xFFFFFFFF;

// What the text at an offset of the text data is, found in one pass over its units.
struct TextScan {
  enum class Status { Ok, OffsetBeyondEnd, Unterminated } status = Status::Ok;
  std::uint32_t length = 0;               // characters before the terminating unit
  std::uint32_t lastBracket = kNoBracket; // the index of the last "]" among them
  bool unitAbove255 = false;              // a unit whose high byte is not zero
  bool lineBreak = false;                 // a carriage return or line feed among them
  // The unit that ends the text: 0, or a unit whose low byte alone is zero (0x0100, 0x0A00)
  // that a reader of 16-bit characters would show, and read on after.
  std::uint16_t endUnit = 0;
  // Whether the characters were written where scanText was asked to copy a short text.
  bool copied = false;

  bool bracket() const { return lastBracket != kNoBracket; }
};

namespace detail {
#ifdef __SSE2__
// Bit i of a mask stands for byte i of a 16-byte block; the low bytes of units are the even
// bits, since every block starts at the beginning of a unit.
inline constexpr unsigned kLowBytes = 0x5555;
inline constexpr unsigned kHighBytes = 0xAAAA;

inline unsigned mask(__m128i bytesThatHold) { return static_cast<unsigned>(_mm_movemask_epi8(bytesThatHold)); }
inline __m128i equal(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
inline __m128i load(const unsigned char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// Most texts end within 32 units. The 64 bytes at `p` (all inside the text data) are looked
// at as one: no branch per block, so the varying place where a text ends costs no
// mispredicted loop exit. False, with `scan` untouched, when no unit among them ends the text.
// The units' low bytes are packed into 32 characters first, and the tests run on those: half
// the compares of testing the bytes, and the characters are the text's copy, which goes to
// `copyTo` (32 bytes) when it is given.
inline bool scanShortText(const unsigned char *p, TextScan &scan, char *copyTo) {
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  const __m128i v0 = load(p), v1 = load(p + 16), v2 = load(p + 32), v3 = load(p + 48);
  const __m128i chars0 = _mm_packus_epi16(_mm_and_si128(v0, lowByte), _mm_and_si128(v1, lowByte));
  const __m128i chars1 = _mm_packus_epi16(_mm_and_si128(v2, lowByte), _mm_and_si128(v3, lowByte));
  // Bit i for unit i of the 32 where `holds` does.
  const auto units = [&](auto holds) { return mask(holds(chars0)) | mask(holds(chars1)) << 16; };
  const unsigned ends = units([](__m128i c) { return equal(c, 0); });
  if (!ends) return false;
  if (copyTo) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(copyTo), chars0);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(copyTo + 16), chars1);
    scan.copied = true;
  }
  const auto length = static_cast<unsigned>(__builtin_ctz(ends));
  const unsigned inText = (1u << length) - 1;
  scan.length = length;
  // A "]", a CR or LF and a unit above 255 are rare. One test finds whether any of them may be
  // there: a character up to CR (a text holds no zero) or a high byte anywhere among the 32.
  const unsigned maybeMarked = units([](__m128i c) {
                                 return _mm_or_si128(equal(c, ']'), _mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(13)), c));
                               }) & inText;
  const __m128i highBytes = _mm_andnot_si128(lowByte, _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3)));
  if (!maybeMarked && mask(_mm_cmpeq_epi8(highBytes, _mm_setzero_si128())) == 0xFFFF) [[likely]]
    return true;
  // Looked at closer: which of them the text holds, and the unit that ends it.
  const unsigned brackets = units([](__m128i c) { return equal(c, ']'); }) & inText;
  if (brackets) scan.lastBracket = 31 - static_cast<unsigned>(__builtin_clz(brackets));
  scan.lineBreak = (units([](__m128i c) { return _mm_or_si128(equal(c, '\n'), equal(c, '\r')); }) & inText) != 0;
  const __m128i highs0 = _mm_packus_epi16(_mm_srli_epi16(v0, 8), _mm_srli_epi16(v1, 8));
  const __m128i highs1 = _mm_packus_epi16(_mm_srli_epi16(v2, 8), _mm_srli_epi16(v3, 8));
  const unsigned above255 = ~(mask(equal(highs0, 0)) | mask(equal(highs1, 0)) << 16);
  scan.unitAbove255 = (above255 & inText) != 0;
  if (above255 >> length & 1) scan.endUnit = static_cast<std::uint16_t>(p[2 * length + 1] << 8);
  return true;
}

// Covers items 0 to count - 1 with steps of 16, the rest as one more step of 16 that overlaps
// the one before it; 8 to 15 items take two overlapping steps of 8. False when count is below 8,
// which is left to a loop of one item at a time.
template <class Step16, class Step8>
inline bool overlappingSteps(std::size_t count, Step16 step16, Step8 step8) {
  if (count >= 16) {
    for (std::size_t i = 0; count - i >= 16; i += 16) step16(i);
    if (count % 16) step16(count - 16);
    return true;
  }
  if (count >= 8) {
    step8(0);
    step8(count - 8);
    return true;
  }
  return false;
}
#endif
} // namespace detail

// Most texts are no longer than this many characters.
inline constexpr std::size_t kShortTextUnits = 32;

// Writes the low bytes of the kShortTextUnits units at `from` to `to`, in a few fixed steps:
// for a text of up to that length, where the bytes after it may be written too.
inline void gatherShortText(char *to, const char *from) {
#ifdef __SSE2__
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  for (std::size_t i = 0; i < kShortTextUnits; i += 16) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * i)), lowByte);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * i + 16)), lowByte);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(a, b));
  }
#else
  for (std::size_t i = 0; i < kShortTextUnits; ++i) to[i] = from[2 * i];
#endif
}

// The text runs from `offset` to the first whole unit whose low byte is zero; a final odd
// byte of the text data is no unit. Always inlined: at -O2 the compiler would call it, and
// the per-entry loop of the reader then runs at less than half the speed.
// With `copyShortTo` (room for kShortTextUnits bytes), the characters of a short text are
// written there from the same reads of its units, and `copied` says so; a longer text, or one
// too near the end of the text data, is only scanned.
[[gnu::always_inline]] inline TextScan scanText(std::string_view textData, std::uint32_t offset,
                                                char *copyShortTo = nullptr) {
  TextScan scan;
  if (offset >= textData.size()) {
    scan.status = TextScan::Status::OffsetBeyondEnd;
    return scan;
  }
  const auto *p = reinterpret_cast<const unsigned char *>(textData.data()) + offset;
  const std::size_t bytes = (textData.size() - offset) & ~std::size_t{1};
  (void)copyShortTo; // only the vector steps copy
  const auto ended = [&] {
    scan.endUnit = static_cast<std::uint16_t>(p[2 * std::size_t{scan.length} + 1] << 8);
    return scan;
  };
  std::size_t at = 0;
#ifdef __SSE2__
  using namespace detail;
  if (bytes >= 2 * kShortTextUnits && scanShortText(p, scan, copyShortTo)) return scan;
  // Whole blocks of the text gather what they hold; the block with the terminating unit is
  // looked at only up to that unit.
  __m128i breaks = _mm_setzero_si128(), zeros = _mm_set1_epi8(-1);
  std::size_t lastBracketByte = kNoBracket;
  for (; bytes - at >= 16; at += 16) {
    const __m128i v = load(p + at);
    const __m128i zero = equal(v, 0);
    const unsigned lowZero = mask(zero) & kLowBytes;
    unsigned brackets = mask(equal(v, ']')) & kLowBytes;
    if (lowZero) {
      const auto first = static_cast<unsigned>(__builtin_ctz(lowZero));
      const unsigned inText = (1u << first) - 1;
      brackets &= inText;
      if (brackets) lastBracketByte = at + 31 - static_cast<unsigned>(__builtin_clz(brackets));
      scan.length = static_cast<std::uint32_t>((at + first) / 2);
      scan.lastBracket = lastBracketByte == kNoBracket ? kNoBracket : static_cast<std::uint32_t>(lastBracketByte / 2);
      scan.lineBreak = ((mask(breaks) | (mask(_mm_or_si128(equal(v, '\n'), equal(v, '\r'))) & inText)) & kLowBytes) != 0;
      scan.unitAbove255 = ((~mask(zeros) | (~mask(zero) & inText)) & kHighBytes) != 0;
      return ended();
    }
    if (brackets) lastBracketByte = at + 31 - static_cast<unsigned>(__builtin_clz(brackets));
    breaks = _mm_or_si128(breaks, _mm_or_si128(equal(v, '\n'), equal(v, '\r')));
    zeros = _mm_and_si128(zeros, zero);
  }
  if (lastBracketByte != kNoBracket) scan.lastBracket = static_cast<std::uint32_t>(lastBracketByte / 2);
  scan.lineBreak = (mask(breaks) & kLowBytes) != 0;
  scan.unitAbove255 = (~mask(zeros) & kHighBytes) != 0;
#endif
  for (; at < bytes; at += 2) {
    const unsigned char low = p[at];
    if (low == 0) {
      scan.length = static_cast<std::uint32_t>(at / 2);
      return ended();
    }
    scan.unitAbove255 |= p[at + 1] != 0;
    if (low == ']') scan.lastBracket = static_cast<std::uint32_t>(at / 2);
    scan.lineBreak |= low == '\n' || low == '\r';
  }
  scan.status = TextScan::Status::Unterminated;
  return scan;
}

// Writes the low byte of each of `count` units at `from` (2 × count bytes) to `to`.
// Most texts are a little over one 16-character step long: the rest is done as one more
// step that overlaps the one before it, rather than a character at a time.
inline void gatherLowBytes(char *to, const char *from, std::size_t count) {
#ifdef __SSE2__
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  const auto units8 = [&](std::size_t i) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * i)), lowByte);
  };
  const auto step16 = [&](std::size_t i) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(units8(i), units8(i + 8)));
  };
  const auto step8 = [&](std::size_t i) {
    const __m128i a = units8(i);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(a, a));
  };
  if (detail::overlappingSteps(count, step16, step8)) return;
#endif
  for (std::size_t i = 0; i < count; ++i) to[i] = from[2 * i];
}

// Writes each of `count` characters at `from` as one unit at `to`: the character, then zero.
// The rest after whole steps is done as overlapping steps, as in gatherLowBytes.
inline void spreadToUnits(char *to, const char *from, std::size_t count) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const auto step16 = [&](std::size_t i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 2 * i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 2 * i + 16), _mm_unpackhi_epi8(v, zero));
  };
  const auto step8 = [&](std::size_t i) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 2 * i), _mm_unpacklo_epi8(v, zero));
  };
  if (detail::overlappingSteps(count, step16, step8)) return;
#endif
  for (std::size_t i = 0; i < count; ++i) {
    to[2 * i] = from[i];
    to[2 * i + 1] = 0;
  }
}

} // namespace textunits
