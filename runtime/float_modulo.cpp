// The remainder by long division of the significands: x = mx·2^ex and
// y = my·2^ey with integer significands, ex >= ey whenever |x| >= |y|, and
// x mod y = (mx·2^(ex - ey) mod my)·2^ey, which is a float since the
// integer is below my < 2^24 and ey is at least the smallest exponent.
#include "runtime/float_modulo.h"

#include <cstdint>

#include "runtime/quiet_nan.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

constexpr uint32_t kSignBit = 0x80000000;
constexpr uint32_t kInfinityBits = 0x7f800000;
constexpr int kSignificandBits = 23;  // stored; a normal float has one more
constexpr uint32_t kImplicitBit = uint32_t{1} << kSignificandBits;
constexpr int kLeastExponent = -149;  // of a subnormal's unit: 2^-149
// Bits the remainder may be shifted by at once: it stays below 2^24, and
// shifted in 64 bits.
constexpr int kShiftStep = 40;

struct Scaled {
  uint32_t significand;
  int exponent;  // of the significand's unit
};

// A finite, nonzero magnitude's significand and exponent.
Scaled Decompose(uint32_t magnitude) {
  const int biased = static_cast<int>(magnitude >> kSignificandBits);
  const uint32_t fraction = magnitude & (kImplicitBit - 1);
  if (biased == 0) return {fraction, kLeastExponent};
  return {fraction | kImplicitBit, biased + kLeastExponent - 1};
}

// The bits of r·2^exponent, for r < 2^24 and exponent >= kLeastExponent,
// which is exact: normal when r's leading bit lands at or above 2^-126.
uint32_t Compose(uint32_t r, int exponent) {
  if (r == 0) return 0;
  int length = 0;
  while ((r >> length) != 0) ++length;
  const int leading = exponent + length - 1;  // the exponent of r's leading bit
  if (leading < kLeastExponent + kSignificandBits) return r << (exponent - kLeastExponent);
  const uint32_t normalized = r << (kSignificandBits + 1 - length);
  const uint32_t biased = static_cast<uint32_t>(leading - kLeastExponent - kSignificandBits + 1);
  return biased << kSignificandBits | (normalized & (kImplicitBit - 1));
}

}  // namespace

float FloatModulo(float x, float y) {
  const uint32_t xBits = FloatBits(x);
  const uint32_t xMagnitude = xBits & ~kSignBit;
  const uint32_t yMagnitude = FloatBits(y) & ~kSignBit;
  if (xMagnitude >= kInfinityBits || yMagnitude > kInfinityBits || yMagnitude == 0) {
    return FloatFromBits(kQuietNanBits);
  }
  // Magnitudes order as their bits; this covers x = 0 and y infinite.
  if (xMagnitude < yMagnitude) return x;
  const Scaled dividend = Decompose(xMagnitude);
  const Scaled divisor = Decompose(yMagnitude);
  uint64_t remainder = dividend.significand % divisor.significand;
  for (int left = dividend.exponent - divisor.exponent; left > 0; left -= kShiftStep) {
    const int shift = left < kShiftStep ? left : kShiftStep;
    remainder = (remainder << shift) % divisor.significand;
  }
  const uint32_t magnitude = Compose(static_cast<uint32_t>(remainder), divisor.exponent);
  return FloatFromBits((xBits & kSignBit) | magnitude);
}

}  // namespace vetrasc
