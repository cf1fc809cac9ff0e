/*
 * Scans zero-terminated 16-bit units and converts between units and single characters. With SSE2,
 * each loop takes 16 bytes or characters at a step and leaves the remainder to a scalar loop that
 * continues at the same index; without it, the scalar loop does everything. Both scans end a text
 * at a unit whose low byte is zero, whatever its high byte holds.
 */
#include "Units.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace units {
namespace {

struct Flags {
  bool bracket = false;
  bool high = false;
  bool lineBreak = false;
};

// `bytes` counts the bytes before the terminating unit, so it is even and halves to the number of
// units.
TextScan finished(std::size_t bytes, const Flags &flags) {
  TextScan scan;
  scan.length = static_cast<std::uint32_t>(bytes / 2);
  scan.bracket = flags.bracket;
  scan.unitAbove255 = flags.high;
  scan.lineBreak = flags.lineBreak;
  return scan;
}

#ifdef __SSE2__
// Bit i of the mask stands for byte i of the block; low bytes of units are the even bits.
constexpr unsigned kLowBytes = 0x5555;
constexpr unsigned kHighBytes = 0xAAAA;

unsigned byteMask(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

} // namespace

TextScan scanText(std::string_view textData, std::uint32_t offset) {
  TextScan scan;
  if (offset >= textData.size()) {
    scan.status = TextScan::Status::OffsetBeyondEnd;
    return scan;
  }
  const auto *p = reinterpret_cast<const unsigned char *>(textData.data()) + offset;
  // Units are counted from `offset`, which may itself be odd. With 7 bytes left, 6 are scanned, so
  // p[at + 1] stays inside the data.
  const std::size_t bytes = (textData.size() - offset) & ~std::size_t{1};
  std::size_t at = 0;
  Flags flags;
#ifdef __SSE2__
  for (; bytes - at >= 16; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
    const unsigned zero = byteMask(v, 0);
    const unsigned lowZero = zero & kLowBytes;
    // Only the bytes before a terminating unit belong to the text.
    const unsigned first = lowZero ? static_cast<unsigned>(__builtin_ctz(lowZero)) : 16;
    // A terminating unit at byte 6 gives 0x3F, the six bytes before it; with no terminator, the
    // shift by 16 gives 0xFFFF, the whole block.
    const unsigned inText = (1u << first) - 1;
    flags.high |= (~zero & kHighBytes & inText) != 0;
    // The bytes looked for are rare: one test for all of them, and a closer look when one is there.
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(']')),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    // The low-byte mask matters: the unit 0x5D41 has "]" as its high byte, yet its character is
    // 'A'.
    if (static_cast<unsigned>(_mm_movemask_epi8(special)) & kLowBytes & inText) {
      flags.bracket |= (byteMask(v, ']') & kLowBytes & inText) != 0;
      flags.lineBreak |= ((byteMask(v, '\n') | byteMask(v, '\r')) & kLowBytes & inText) != 0;
    }
    if (lowZero) return finished(at + first, flags);
  }
#endif
  // Flags gathered from whole blocks carry over into this loop.
  for (; at < bytes; at += 2) {
    const unsigned char low = p[at];
    if (low == 0) return finished(at, flags);
    flags.high |= p[at + 1] != 0;
    flags.bracket |= low == ']';
    flags.lineBreak |= low == '\n' || low == '\r';
  }
  // Only the status is set here: the length and the flags gathered so far are not passed on.
  scan.status = TextScan::Status::Unterminated;
  return scan;
}

// Does no check of its own: `offset` must not exceed the size, or the subtraction wraps around.
// Without a terminating unit, the result counts every whole unit up to the end.
std::uint32_t textLength(std::string_view textData, std::uint32_t offset) {
  const auto *p = reinterpret_cast<const unsigned char *>(textData.data()) + offset;
  const std::size_t bytes = (textData.size() - offset) & ~std::size_t{1};
  std::size_t at = 0;
#ifdef __SSE2__
  for (; bytes - at >= 16; at += 16) {
    const unsigned lowZero = byteMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)), 0) & kLowBytes;
    if (lowZero) return static_cast<std::uint32_t>((at + static_cast<unsigned>(__builtin_ctz(lowZero))) / 2);
  }
#endif
  while (at < bytes && p[at] != 0) at += 2;
  return static_cast<std::uint32_t>(at / 2);
}

void gatherLowBytes(char *to, const char *from, std::size_t count) {
  std::size_t i = 0;
#ifdef __SSE2__
  // Clearing the high bytes keeps the pack from saturating: 0x0141 would otherwise become 0xFF,
  // not 0x41.
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  for (; count - i >= 16; i += 16) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * i)), lowByte);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 2 * i + 16)), lowByte);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < count; ++i) to[i] = from[2 * i];
}

void spreadToUnits(char *to, const char *from, std::size_t count) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  // `i` never passes `count`, so the unsigned difference cannot wrap.
  for (; count - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
    // Interleaving with zero puts each character first and its zero high byte second: characters 0
    // to 7 here, 8 to 15 in the next store.
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 2 * i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 2 * i + 16), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; i < count; ++i) {
    to[2 * i] = from[i];
    to[2 * i + 1] = 0;
  }
}

} // namespace units
