// The format's byte-level pieces: records, readtext and writetext.
#include "TableBytes.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace tablebytes;

TEST(TextTable, RecordsReadAndWriteLittleEndianFieldByField) {
  // Four different bytes make a swapped byte order visible: in the record the offset is stored as
  // 01 02 03 04, ahead of the eight-byte name field.
  const std::string bytes = key(0x04030201, "KEY1");
  const KeyEntry entry = texttable::loadKeyEntry(bytes.data());
  EXPECT_EQ(entry.offset, 0x04030201u);
  EXPECT_EQ(texttable::nameOf(entry), "KEY1");
  std::string out;
  texttable::appendKeyEntry(out, entry);
  EXPECT_EQ(out, bytes);

  // Each byte of this length is above 0x7F, so a loader that widened signed chars would get a
  // wrong number.
  const SectionHeader h = texttable::loadHeader(header("TDAT", 0xA0B0C0D0).data());
  EXPECT_EQ(std::string_view(h.tag, 4), "TDAT");
  EXPECT_EQ(h.length, 0xA0B0C0D0u);
  out.clear();
  texttable::appendHeader(out, h);
  EXPECT_EQ(out, header("TDAT", 0xA0B0C0D0));
}

TEST(TextTable, NameFieldEndsAtItsFirstZeroByteOrAfterEightBytes) {
  EXPECT_EQ(texttable::nameOf(texttable::loadKeyEntry(key(0, "ABCDEFGH").data())), "ABCDEFGH");
  // The bytes after the first zero do not count as part of the name, even when they are not zero.
  EXPECT_EQ(texttable::nameOf(texttable::loadKeyEntry(key(0, std::string("ABC\0XYZW", 8)).data())), "ABC");
  EXPECT_EQ(texttable::nameOf(texttable::loadKeyEntry(key(0, std::string("\0BCDEFGH", 8)).data())), "");
}

TEST(TextTable, WritetextStoresEachCharacterAsItsCodeThenZero) {
  // The existing "xx" shows that writetext appends and leaves what the string already holds.
  std::string data = "xx";
  writetext(data, "A\xE9");
  EXPECT_EQ(data, "xx" + units({'A', 0xE9, 0}));
  // An empty text still takes one zero unit, two bytes.
  writetext(data, "");
  EXPECT_EQ(data, "xx" + units({'A', 0xE9, 0, 0}));
  // Characters after a zero character are not written.
  std::string cut;
  writetext(cut, std::string("ab\0cd", 5));
  EXPECT_EQ(cut, units({'a', 'b', 0}));
  // Into a caller's buffer: writtenSize bytes, and not one more.
  std::string buffer(8, 'x');
  // Two characters and the closing zero make three units of two bytes, 6 in all, so the last two
  // of the buffer's 8 bytes must stay "xx".
  EXPECT_EQ(writtenSize(std::string("ab\0cd", 5)), 6u);
  EXPECT_EQ(writetext(buffer.data(), std::string("ab\0cd", 5)), 6u);
  EXPECT_EQ(buffer, units({'a', 'b', 0}) + "xx");
}

TEST(TextTable, ReadtextTakesLowBytesUpToAUnitWithZeroLowByte) {
  struct Case {
    const char *what;
    std::string data;
    std::uint32_t offset;
    std::string expected;
  };
  // An offset counts bytes, not units: from offset 1 the pairs are 'A' 0, 'B' 0 and 0 0, which
  // read as "AB". Only the low byte decides, so 0x0141 gives 0x41, 'A', and 0x0100 ends the text.
  const Case cases[] = {
      {"plain text", units({'H', 'i', 0}), 0, "Hi"},
      {"empty text", units({0}), 0, ""},
      {"from a later offset", units({'a', 0, 'b', 'c', 0}), 4, "bc"},
      {"odd offset reads across units", std::string("\0A\0B\0\0\0", 7), 1, "AB"},
      {"a unit above 255 yields its low byte", units({0x0141, 'b', 0}), 0, "Ab"},
      {"unit 0x0100 ends the text", units({'a', 0x0100, 'b', 0}), 0, "a"},
      {"high bytes of the code page", units({0xE9, 0x80, 0}), 0, "\xE9\x80"},
  };
  for (const Case &c : cases) EXPECT_EQ(readtext(c.data, c.offset).str(), c.expected) << c.what;
}

TEST(TextTable, ReadtextRefusesOffsetsBeyondTheDataAndUnterminatedTexts) {
  const std::string data = units({'a', 0});
  // The data is 4 bytes long, so 4 is the first offset outside it.
  EXPECT_THROW(readtext(data, 4), TableError);
  EXPECT_THROW(readtext(data, 0xFFFFFFFF), TableError);
  EXPECT_THROW(readtext(units({'a', 'b'}), 0), TableError);
  // A lone final byte is no unit: the zero byte there does not end the text.
  EXPECT_THROW(readtext(std::string("a\0b\0\0", 5), 2), TableError);
  // With no data, even offset 0 lies beyond the end.
  EXPECT_THROW(readtext("", 0), TableError);
  try {
    readtext(units({'a', 'b'}), 2);
    // Without this, a call that returned normally would skip the message check and pass.
    FAIL() << "no error";
  } catch (const TableError &e) {
    EXPECT_STREQ(e.what(), "the text at offset 2 has no terminating zero unit before the end of the text data");
  }
}
