// The windows-1252 table between the bytes of the texts and Unicode.
#include "codepage.h"

#include <gtest/gtest.h>

// Runs the conversions over fixed tables of cases: first each nonzero byte to Unicode and back,
// alone and as a one-byte string, then strict UTF-8 input that must fail at a known offset, and
// last the lossy conversion, which puts a question mark and counts it.
TEST(Codepage, BytesOneTo255MapOneToOneAndBack) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const auto back = codepage::fromUnicode(codepage::toUnicode(byte));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, byte) << b;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(codepage::fromUtf8(codepage::toUtf8(one)), one) << b;
  }
  EXPECT_EQ(codepage::toUnicode(0x80), U'\u20AC');
  EXPECT_EQ(codepage::toUnicode(0x81), U'\u0081'); // a byte without a character keeps its C1 control
  EXPECT_EQ(codepage::toUnicode(0xE9), U'\u00E9');
  EXPECT_EQ(codepage::toUtf8("\x80\xE9x"), "\u20AC\u00E9x");
}

TEST(Codepage, Utf8ThatTheCodePageCannotTakeFailsAtItsOffset) {
  struct Case {
    const char *what;
    std::string utf8;
    std::size_t badOffset;
  };
  // Offsets count bytes up to the start of the bad sequence: the cut-off one after "ab" gives 2,
  // not the end of the input at 3.
  const Case cases[] = {
      {"character outside the code page", "ab\u0100", 2},
      {"character beyond the BMP", "a\U0001F600", 1},
      {"lone continuation byte", "a\x80", 1},
      {"truncated sequence", "ab\xC3", 2},
      {"overlong form", "\xC0\xAF", 0},
      {"encoded surrogate", "x\xED\xA0\x80", 1},
      {"invalid lead byte", "\xFF", 0},
  };
  for (const Case &c : cases) {
    std::size_t bad = 999;
    EXPECT_FALSE(codepage::fromUtf8(c.utf8, &bad).has_value()) << c.what;
    EXPECT_EQ(bad, c.badOffset) << c.what;
  }
}

TEST(Codepage, LossyConversionCountsTheCharactersThatBecameQuestionMarks) {
  struct Case {
    const char *what;
    std::string utf8;
    std::string bytes;
    std::size_t replaced;
  };
  // The literal with \xFF is split because the b after it would be read as another hex digit.
  const Case cases[] = {
      {"nothing to replace", "\u20AC\u00E9x", "\x80\xE9x", 0},
      {"a question mark of the text", "a?b", "a?b", 0},
      {"characters outside the code page", "\u03A9\u20AC\u65E5", "?\x80?", 2},
      {"a character beyond the BMP is one", "a\U0001F600b", "a?b", 1},
      {"malformed bytes", "a\xFF" "b\xC3", "a?b?", 2},
      {"empty", "", "", 0},
  };
  for (const Case &c : cases) {
    // Starting at 999 shows that a count of 0 was really written.
    std::size_t replaced = 999;
    EXPECT_EQ(codepage::fromUtf8Lossy(c.utf8, &replaced), c.bytes) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
  }
}
