// The checked reads of a cursor: little-endian numbers whatever the processor's order, and a
// read that does not fit takes nothing, so that the next read still starts where it stood.
#include "ByteCursor.h"
#include "TableBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using tablebytes::header;

TEST(ByteCursor, ReadsLittleEndianNumbersOneAfterAnother) {
  const std::string bytes("\x01"
                          "\x01\x02\x03\x04"
                          "\x01\x02\x03\x04\x05\x06\x07\x88",
                          13);
  ByteCursor cursor(bytes);
  EXPECT_EQ(cursor.readU8(), 0x01u);
  EXPECT_EQ(cursor.readU32(), 0x04030201u);
  EXPECT_EQ(cursor.readU64(), 0x8807060504030201u);
  EXPECT_EQ(cursor.remaining(), 0u);
}

// Each read when one byte too few remain, then the same read with enough: the failed one left
// the cursor where it was.
TEST(ByteCursor, AReadThatDoesNotFitTakesNothing) {
  struct Case {
    const char *what;
    std::size_t width;
    std::function<bool(ByteCursor &)> read; // whether it gave a value
  };
  const Case cases[] = {
      {"u8", 1, [](ByteCursor &c) { return c.readU8().has_value(); }},
      {"u32", 4, [](ByteCursor &c) { return c.readU32().has_value(); }},
      {"u64", 8, [](ByteCursor &c) { return c.readU64().has_value(); }},
      {"header", 8, [](ByteCursor &c) { return c.readHeader().has_value(); }},
      {"take", 5, [](ByteCursor &c) { return c.take(5).has_value(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = "ab" + std::string(c.width, '\x7F');
    ByteCursor cursor(std::string_view(bytes).substr(0, bytes.size() - 1));
    ASSERT_TRUE(cursor.skip(2));
    EXPECT_FALSE(c.read(cursor));
    EXPECT_EQ(cursor.offset(), 2u);
    ByteCursor whole(bytes);
    ASSERT_TRUE(whole.skip(2));
    EXPECT_TRUE(c.read(whole));
    EXPECT_EQ(whole.remaining(), 0u);
  }
}

// A cursor over a file fetches only the bytes of the reads that fit, where they stand.
TEST(ByteCursor, FetchesOnlyWhatItReads) {
  const std::string file = header("TKEY", 0x01020304) + std::string(3, 'x');
  std::string fetched;
  ByteCursor cursor(file.size(), [&](std::uint64_t offset, char *to, std::size_t count) {
    fetched += std::to_string(offset) + "+" + std::to_string(count) + " ";
    std::memcpy(to, file.data() + offset, count);
  });
  const auto h = cursor.readHeader();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->length, 0x01020304u);
  EXPECT_FALSE(cursor.readU32());
  EXPECT_FALSE(cursor.take(0xFFFFFFFFFFu));
  EXPECT_EQ(cursor.readU8(), 'x');
  EXPECT_EQ(fetched, "0+8 8+1 ");
}
