// The grey level of a disabled glyph's pixel, computed exactly as 80-bit extended arithmetic
// (a 64-bit significand, every step rounded to nearest, ties to even) would compute it, but
// with integers only, so that every architecture gets the same greys.
//
// Why integers suffice: every value that occurs is a multiple of 2^-67. The constants are
// 64-bit significands scaled by 2^-65 (0.3), 2^-64 (0.59) and 2^-67 (0.11); a product with
// a whole number 0..255 keeps its factor's scale, and a sum of two multiples of 2^-67 is one.
// The largest value, 255 * 1.0, is below 2^8, so every exact intermediate value is a whole
// number of 2^-67 below 2^75: 128 bits hold it without loss, and rounding to a 64-bit
// significand is dropping low bits with the nearest-even rule.

#include "GdiPixels.h"

#include <bit>
#include <cstdint>

namespace gdi {

namespace {

// An unsigned 128-bit number as two 64-bit halves: just the operations the grey level needs.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr Wide operator+(Wide a, Wide b) {
    Wide sum{a.high + b.high, a.low + b.low};
    if (sum.low < a.low) ++sum.high;
    return sum;
  }

  // `this` shifted left or right by 1..63 bits.
  constexpr Wide shiftedLeft(int bits) const { return {high << bits | low >> (64 - bits), low << bits}; }
  constexpr Wide shiftedRight(int bits) const { return {high >> bits, low >> bits | high << (64 - bits)}; }

  // The low `bits` (1..63) bits.
  constexpr std::uint64_t lowBits(int bits) const { return low & ((std::uint64_t{1} << bits) - 1); }

  constexpr int bitLength() const { return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low); }

  // The product with a small factor (below 2^32), exact as long as it stays below 2^128.
  constexpr Wide times(std::uint32_t factor) const {
    const std::uint64_t lowLow = (low & 0xFFFFFFFFu) * factor;
    const std::uint64_t lowHigh = (low >> 32) * factor;
    Wide product{high * factor + (lowHigh >> 32), lowLow};
    return product + Wide{0, lowHigh << 32};
  }
};

// The whole part of `value` / 2^`bits` (1..63) rounded to nearest, ties to even.
Wide roundedShift(Wide value, int bits) {
  const std::uint64_t dropped = value.lowBits(bits);
  const std::uint64_t half = std::uint64_t{1} << (bits - 1);
  Wide kept = value.shiftedRight(bits);
  if (dropped > half || (dropped == half && (kept.low & 1u))) kept = kept + Wide{0, 1};
  return kept;
}

// `value` rounded to a 64-bit significand (a value of up to 64 bits stays as it is).
Wide toExtended(Wide value) {
  const int excess = value.bitLength() - 64;
  if (excess <= 0) return value;
  // Rounding up may carry into a 65th bit; the result is then a power of two, which an
  // extended significand holds exactly.
  return roundedShift(value, excess).shiftedLeft(excess);
}

// The 64-bit significand nearest to numerator / denominator (a fraction in [0.0625, 1)),
// scaled to the common unit 2^-67: the extended constant nearest to the decimal.
constexpr int kFractionBits = 67;
constexpr Wide extendedFraction(std::uint64_t numerator, std::uint64_t denominator) {
  // Long division: the fraction's binary digits after the point, up to the unit 2^-67,
  // then the remainder decides the rounding. The leading digits hold zeros until the
  // fraction's first one bit, which the significand's 64 bits are counted from.
  Wide digits;
  std::uint64_t remainder = numerator;
  int significant = 0;
  int bit = 0;
  for (; bit < kFractionBits && significant < 64; ++bit) {
    remainder *= 2;
    const bool one = remainder >= denominator;
    if (one) remainder -= denominator;
    digits = digits.shiftedLeft(1) + Wide{0, one ? 1u : 0u};
    if (one || significant > 0) ++significant;
  }
  const bool roundUp = 2 * remainder > denominator || (2 * remainder == denominator && (digits.low & 1u));
  if (roundUp) digits = digits + Wide{0, 1};
  // Scale to 2^-67 when the significand ended before the unit.
  return bit < kFractionBits ? digits.shiftedLeft(kFractionBits - bit) : digits;
}

constexpr Wide kRedWeight = extendedFraction(30, 100);
constexpr Wide kGreenWeight = extendedFraction(59, 100);
constexpr Wide kBlueWeight = extendedFraction(11, 100);

// The whole number nearest to `value` * 2^-67, ties to even. The 67 fraction bits are the
// low 64 bits and the low 3 bits of the high half.
int wholeNearestEven(Wide value) {
  const std::uint64_t whole = value.high >> 3;
  const std::uint64_t fractionTop = value.high & 7u; // the fraction's bits 2^-1 .. 2^-3
  const bool aboveHalf = fractionTop > 4 || (fractionTop == 4 && value.low != 0);
  const bool atHalf = fractionTop == 4 && value.low == 0;
  return static_cast<int>(whole + ((aboveHalf || (atHalf && (whole & 1u))) ? 1 : 0));
}

} // namespace

int GrayLevel(int red, int green, int blue) {
  // (r * 0.3 + g * 0.59) + b * 0.11, each product and each sum rounded to the extended type.
  const Wide r = toExtended(kRedWeight.times(static_cast<std::uint32_t>(red)));
  const Wide g = toExtended(kGreenWeight.times(static_cast<std::uint32_t>(green)));
  const Wide b = toExtended(kBlueWeight.times(static_cast<std::uint32_t>(blue)));
  const Wide v = toExtended(toExtended(r + g) + b);
  return wholeNearestEven(v);
}

} // namespace gdi
