#pragma once
// The 16-bit units of the text data, a few bytes at a time: finding where a text ends and
// moving characters between bytes and units. These loops carry the whole cost of reading
// and writing a large table, so they take 16 bytes at a step where the processor allows.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace units {

// What the text at an offset of the text data is, found in one pass over its units.
struct TextScan {
  enum class Status { Ok, OffsetBeyondEnd, Unterminated } status = Status::Ok;
  std::uint32_t length = 0;  // characters before the terminating unit
  bool bracket = false;      // a "]" among them
  bool unitAbove255 = false; // a unit whose high byte is not zero
  bool lineBreak = false;    // a carriage return or line feed among them
};

// The text runs from `offset` to the first whole unit whose low byte is zero; a final odd
// byte of the text data is no unit.
TextScan scanText(std::string_view textData, std::uint32_t offset);

// The length of a text that scanText found sound, found again without the rest of the scan.
std::uint32_t textLength(std::string_view textData, std::uint32_t offset);

// Writes the low byte of each of `count` units at `from` (2 × count bytes) to `to`.
void gatherLowBytes(char *to, const char *from, std::size_t count);

// Writes each of `count` characters at `from` as one unit at `to`: the character, then zero.
void spreadToUnits(char *to, const char *from, std::size_t count);

} // namespace units
