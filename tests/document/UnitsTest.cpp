// The unit loops against a plain one-unit-at-a-time reading of the same bytes, on texts long
// enough to cross several 16-byte steps, at even and odd offsets.
#include "Units.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

textunits::TextScan reference(std::string_view data, std::uint32_t offset) {
  textunits::TextScan scan;
  if (offset >= data.size()) {
    scan.status = textunits::TextScan::Status::OffsetBeyondEnd;
    return scan;
  }
  for (std::size_t at = offset; at + 1 < data.size(); at += 2) {
    const auto low = static_cast<unsigned char>(data[at]);
    if (low == 0) {
      scan.endUnit = static_cast<std::uint16_t>(static_cast<unsigned char>(data[at + 1]) << 8);
      return scan;
    }
    if (low == ']') scan.lastBracket = scan.length;
    ++scan.length;
    scan.unitAbove255 |= data[at + 1] != 0;
    scan.lineBreak |= low == '\n' || low == '\r';
  }
  scan.status = textunits::TextScan::Status::Unterminated;
  return scan;
}

// Mostly plain characters, now and then one of the bytes the scan looks for.
char randomByte(std::mt19937 &rng) {
  static const char special[] = {0, ']', '\n', '\r', 1, '\xFF'};
  std::uniform_int_distribution<int> pick(0, 40);
  const int k = pick(rng);
  if (k < 6) return special[k];
  return static_cast<char>('a' + k % 26);
}

} // namespace

TEST(Units, ScanMatchesReadingOneUnitAtATime) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> length(0, 90);
  int copies = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string data(static_cast<std::size_t>(length(rng)), '\0');
    // Low bytes rarely zero, so that long texts turn up; high bytes zero but in every fourth
    // round, where units above 255 and texts ended by a unit such as 0x0100 turn up.
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (i % 2 == 0)
        data[i] = round % 3 ? randomByte(rng) | '\x01' : 0;
      else
        data[i] = round % 4 == 0 ? randomByte(rng) : 0;
    }
    if (!data.empty()) data[std::uniform_int_distribution<std::size_t>(0, data.size() - 1)(rng)] = randomByte(rng);
    const auto offset = static_cast<std::uint32_t>(std::uniform_int_distribution<int>(0, 20)(rng));
    const textunits::TextScan got = textunits::scanText(data, offset), want = reference(data, offset);
    ASSERT_EQ(got.status, want.status) << round;
    if (want.status != textunits::TextScan::Status::Ok) continue;
    ASSERT_EQ(got.length, want.length) << round;
    ASSERT_EQ(got.lastBracket, want.lastBracket) << round;
    ASSERT_EQ(got.endUnit, want.endUnit) << round;
    ASSERT_EQ(got.unitAbove255, want.unitAbove255) << round;
    ASSERT_EQ(got.lineBreak, want.lineBreak) << round;
    // Scanned again with room for a short text's copy: the same facts, and where it says it
    // copied, the text's characters.
    std::string copy(textunits::kShortTextUnits, '?');
    const textunits::TextScan copying = textunits::scanText(data, offset, copy.data());
    ASSERT_EQ(copying.length, want.length) << round;
    ASSERT_EQ(copying.lastBracket, want.lastBracket) << round;
    ASSERT_EQ(copying.endUnit, want.endUnit) << round;
    ASSERT_EQ(copying.unitAbove255, want.unitAbove255) << round;
    ASSERT_EQ(copying.lineBreak, want.lineBreak) << round;
    if (!copying.copied) continue;
    ++copies;
    for (std::size_t i = 0; i < want.length; ++i) ASSERT_EQ(copy[i], data[offset + 2 * i]) << round << ":" << i;
  }
  EXPECT_GT(copies, 1000);
}

TEST(Units, GatherAndSpreadMoveEveryCharacterOfAnyLength) {
  for (std::size_t n = 0; n <= 70; ++n) {
    std::string chars(n, '\0'), unitBytes(2 * n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
      chars[i] = static_cast<char>(i * 37 + 1);
      unitBytes[2 * i] = chars[i];
      unitBytes[2 * i + 1] = static_cast<char>(i % 3 ? 0 : 0xAB); // high bytes are dropped
    }
    std::string gathered(n, '?');
    textunits::gatherLowBytes(gathered.data(), unitBytes.data(), n);
    EXPECT_EQ(gathered, chars) << n;
    std::string spread(2 * n, '?');
    textunits::spreadToUnits(spread.data(), chars.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(spread[2 * i], chars[i]) << n << ":" << i;
      ASSERT_EQ(spread[2 * i + 1], 0) << n << ":" << i;
    }
  }
}
