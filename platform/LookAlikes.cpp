/*
 * Holds the substitutions in a constant table and finds one by a linear search on page and
 * character together.
 */
#include "LookAlikes.h"

#include <array>

namespace codepage {
namespace {

constexpr std::array kLookAlikes = {
    LookAlike{Id::Windows1250, U'\u0219', U'\u015F'}, // ș → ş
    LookAlike{Id::Windows1250, U'\u021B', U'\u0163'}, // ț → ţ
    LookAlike{Id::Windows1250, U'\u0218', U'\u015E'}, // Ș → Ş
    LookAlike{Id::Windows1250, U'\u021A', U'\u0162'}, // Ț → Ţ
    LookAlike{Id::Windows1256, U'\u06CC', U'\u064A'}, // ی → ي
    LookAlike{Id::Windows1251, U'\u02BC', U'\u2019'}, // ʼ → ’
};

} // namespace

std::span<const LookAlike> lookAlikes() { return kLookAlikes; }

// U+0219 gives U+015F for Windows1250, but nothing for Windows1251, as an entry counts for its own
// page only.
std::optional<char32_t> lookAlikeOf(Id page, char32_t typed) {
  for (const LookAlike &entry : kLookAlikes)
    if (entry.page == page && entry.typed == typed) return entry.written;
  return std::nullopt;
}

} // namespace codepage
