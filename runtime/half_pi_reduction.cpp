// Two reductions. Payne–Hanek reduction, for every float, in integer arithmetic. A float x >= 0.5 is m·2^e with
// an integer m < 2^24 and -24 <= e <= 104, and
//
//   x·2/π = m·2^e·(b1·2^-1 + b2·2^-2 + ...),  bi the bits of 2/π.
//
// The bits with i <= e - 2 add multiples of 4 to the product, which change
// neither the quadrant nor r, so only 128 bits from i = e - 1 on are needed:
// m times that window is x·2/π mod 4 in fixed point, 2 bits of quadrant and
// 126 of fraction. The bits after the window add less than
// m·2^e·2^-(e+126) < 2^-102. The fraction f, rounded to the nearest integer
// k, leaves |f| <= 1/2, and r = f·π/2.
//
// The error bound: over all floats >= 0.5, |f| > 2^-30 (the closest to a
// multiple of π/2 is 0x1.f37c8ap+95, with |f| = 2^-29.86, found by a sweep of
// all of them), so the window's 2^-102 is below 2^-72 of f. Keeping f's top
// 64 bits adds 2^-63, the product by π/2 in double-double about 2^-104: r is
// within 2^-62 |r| of x - k·π/2.
//
// Cody–Waite reduction, for x < 2^20, in plain double: k = x·2/π rounded,
// below 2^20, and r = ((x - k·P1) - k·P2) - k·P3 with π/2 = P1 + P2 + P3 +
// 2^-122.9, P1 and P2 of 33 significant bits. k·P1 and k·P2 are exact (53
// bits at most); x - k·P1 is exact, a multiple of 2^-32 (P1's last place,
// and x >= π/4 has no finer bit once k > 0) below 1; the next subtraction
// rounds by u|r2| (u = 2^-53); k·P3 by 2^-101; the last subtraction by u|r|;
// k times the 2^-122.9 adds 2^-102.9. In all 2u|r| + 2^-100, and |r| >
// 2^-29.2 whenever k > 0 (the sweep above): r is within 2^-51.9 |r| of
// x - k·π/2. With k = 0, r = x exactly.
#include "runtime/half_pi_reduction.h"

#include <array>
#include <bit>
#include <cstdint>

#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

// The bits of 2/π, most significant first, after 26 zero bits that let a
// window start at e + 24 >= 0 for every e >= -24 (computed with MPFR).
constexpr uint32_t kTwoOverPiBits[] = {
    0x00000028, 0xbe60db93, 0x91054a7f, 0x09d5f47d, 0x4d377036,
    0xd8a5664f, 0x10e4107f, 0x9458eaf7, 0xaef1586d,
};
// π/2 as a double-double (MPFR).
constexpr DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// π/2 as P1 + P2 + P3 for the short reduction (see above).
constexpr double kHalfPiPart1 = 0x1.921fb544p+0;
constexpr double kHalfPiPart2 = 0x1.0b4611a6p-34;
constexpr double kHalfPiPart3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Adding and subtracting 1.5·2^52 rounds a double below 2^51 to an integer.
constexpr double kRoundingShift = 0x1.8p52;
// Floats from 0.5 on are reduced; below, r = x.
constexpr uint32_t kFirstReducedBits = 0x3f000000;

// 128-bit numbers as four words, most significant first.
using Bits128 = std::array<uint32_t, 4>;

// 128 bits of kTwoOverPiBits from bit `start` (0 = the first) on.
Bits128 TwoOverPiWindow(int start) {
  const int word = start / 32;
  const int shift = start % 32;
  Bits128 window;
  for (int i = 0; i < 4; ++i) {
    const uint64_t pair = uint64_t{kTwoOverPiBits[word + i]} << 32 | kTwoOverPiBits[word + i + 1];
    window[i] = static_cast<uint32_t>(pair >> (32 - shift));
  }
  return window;
}

// m times the window, mod 2^128: the bits above are multiples of 4.
Bits128 MultiplyWindow(uint32_t m, const Bits128& window) {
  Bits128 product;
  uint64_t carry = 0;
  for (int i = 3; i >= 0; --i) {
    const uint64_t term = uint64_t{m} * window[i] + carry;
    product[i] = static_cast<uint32_t>(term);
    carry = term >> 32;
  }
  return product;
}

// |f| = n·2^-(64+scale), with n's top bit set: the fraction nearest 0 of
// x·2/π mod 4 = product·2^-126, its sign and the quadrant.
struct Fraction {
  int quadrant;
  bool negative;
  uint64_t n;
  int scale;
};

Fraction RoundFraction(const Bits128& p) {
  // The fraction, bits 125..0 of the product, times 2^128.
  uint64_t hi = uint64_t{p[0] & 0x3fffffff} << 34 | uint64_t{p[1]} << 2 | p[2] >> 30;
  uint64_t lo = uint64_t{p[2] & 0x3fffffff} << 34 | uint64_t{p[3]} << 2;
  Fraction fraction = {static_cast<int>(p[0] >> 30), false, 0, 0};
  if (hi >> 63) {  // f >= 1/2: round up and take 1 - f
    ++fraction.quadrant;
    fraction.negative = true;
    hi = ~hi + (lo == 0);
    lo = ~lo + 1;
  }
  // |f| > 2^-30, so hi keeps some bit, and |f| < 1/2 clears its top one.
  fraction.scale = std::countl_zero(hi);
  fraction.n = hi << fraction.scale | lo >> (64 - fraction.scale);
  return fraction;
}

// 2^-exponent for 0 <= exponent < 1023, built from its bits.
double PowerOfHalf(int exponent) {
  return DoubleFromBits(uint64_t(1023 - exponent) << 52);
}

// f·π/2 in double-double, from f's top 53 bits and the 11 after them.
DoubleDouble TimesHalfPi(const Fraction& fraction) {
  const double hi = static_cast<double>(static_cast<int64_t>(fraction.n >> 11)) *
                    PowerOfHalf(53 + fraction.scale);
  const double lo = static_cast<double>(static_cast<int64_t>(fraction.n & 0x7ff)) *
                    PowerOfHalf(64 + fraction.scale);
  const DoubleDouble product = TwoProduct(hi, kHalfPi.hi);
  const DoubleDouble rest =
      FastTwoSum(product.hi, product.lo + (hi * kHalfPi.lo + lo * kHalfPi.hi));
  return fraction.negative ? DoubleDouble{-rest.hi, -rest.lo} : rest;
}

}  // namespace

HalfPiReduction ReduceByHalfPi(float magnitude) {
  const uint32_t bits = FloatBits(magnitude);
  if (bits < kFirstReducedBits) return {0, {magnitude, 0.0}};
  const int exponent = static_cast<int>(bits >> 23) - 150;  // x = m·2^exponent
  const uint32_t m = (bits & 0x7fffff) | 0x800000;
  const Fraction fraction = RoundFraction(MultiplyWindow(m, TwoOverPiWindow(exponent + 24)));
  return {fraction.quadrant & 3, TimesHalfPi(fraction)};
}

ShortHalfPiReduction ReduceShortByHalfPi(float magnitude) {
  const double x = magnitude;
  const double k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
  const double rest = ((x - k * kHalfPiPart1) - k * kHalfPiPart2) - k * kHalfPiPart3;
  return {static_cast<int>(static_cast<int64_t>(k) & 3), rest};
}

}  // namespace vetrasc
