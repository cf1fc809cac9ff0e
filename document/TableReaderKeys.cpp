// The survey of a table's key section, made once before any text is read.
#include "TableReader.h"

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// One pass over the key section, before any text is read, finds:
// - whether no entry's text starts before the text of the entry before it, as in files written
//   in order. Known before any text is scanned, so that the pages of texts already made into
//   lines can be given back during a load that scans as it goes: no later entry can need them.
// - whether a name may hold a CR or LF: only then does the scan look for line breaks in each
//   name. Four records at a time, 48 bytes in three loads whose name bytes lie at fixed places,
//   where any such byte of a name field counts, even one after the name.
void TableReader::surveyKeys() {
  const char *keys = image().data() + keytable.start;
  constexpr std::size_t kRecord = texttable::kKeyEntrySize;
  std::uint32_t previous = 0;
  bool inOrder = true, lineBreakByte = false;
  std::size_t i = 0;
#ifdef __SSE2__
  static_assert(kRecord == 12 && offsetof(KeyEntry, name) == 4, "four records are three loads of 16 bytes");
  const auto breaks = [keys](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(keys + at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  };
  __m128i found[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  for (; count() - i >= 4; i += 4) {
    for (std::size_t k = 0; k < 3; ++k) found[k] = _mm_or_si128(found[k], breaks(i * kRecord + 16 * k));
    for (std::size_t r = 0; r < 4; ++r) {
      const std::uint32_t offset = littleendian::loadU32(keys + (i + r) * kRecord);
      inOrder &= offset >= previous;
      previous = offset;
    }
  }
  // The name bytes of each of the three loads: bytes 4-11; 0-7 and 12-15; 0-3 and 8-15.
  lineBreakByte = (_mm_movemask_epi8(found[0]) & 0x0FF0) | (_mm_movemask_epi8(found[1]) & 0xF0FF) |
                  (_mm_movemask_epi8(found[2]) & 0xFF0F);
#endif
  for (; i < count(); ++i) {
    const KeyEntry key = entry(i);
    inOrder &= key.offset >= previous;
    previous = key.offset;
    lineBreakByte |= texttable::nameHoldsLineBreak(key);
  }
  m_textsInEntryOrder = inOrder;
  m_namesMayBreakLines = lineBreakByte;
}
