// Every byte of every code page against every other: two bytes match when case does not matter
// exactly when Unicode's case folding makes their characters one, as Qt's own tables (not ICU,
// which the code pages use) fold them; in windows-1254 with the Turkish and Azerbaijani pairs
// I ı and İ i instead of Unicode's default ones.
#include "codepage.h"

#include <QChar>
#include <gtest/gtest.h>

using codepage::CodePage;
using codepage::Id;

namespace {

char32_t foldedByQt(char32_t ch, Id id) {
  if (id == Id::Windows1254) {
    if (ch == U'I') return U'\u0131';
    if (ch == U'\u0130') return U'i';
  }
  return QChar::toCaseFolded(ch);
}

} // namespace

TEST(CaseFolding, EveryPairOfBytesOfEveryCodePageMatchesAsUnicodeFoldsThem) {
  for (const Id id : codepage::kAll) {
    const CodePage &page = CodePage::of(id);
    SCOPED_TRACE(std::string(page.name()));
    int pairs = 0;
    for (int a = 1; a < 256; ++a) {
      for (int b = 1; b < 256; ++b) {
        const auto x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
        const bool expected = foldedByQt(page.toUnicode(x), id) == foldedByQt(page.toUnicode(y), id);
        ASSERT_EQ(page.fold(x) == page.fold(y), expected) << a << " " << b;
        pairs += expected && a != b;
      }
    }
    // Each case pair is counted both ways: a code page with capitals has some.
    if (id != Id::Windows874 && id != Id::Windows1255 && id != Id::Windows1256) {
      EXPECT_GT(pairs, 20);
    }
  }
}
