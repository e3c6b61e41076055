// FloatModulo against the C library's fmod in double precision, where the
// remainder of two floats is exact too: random bit patterns over the whole
// range, and pairs of close magnitudes, where the long division runs longest
// relative to the result.
#include "runtime/float_modulo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include "tests/runtime/runtime_helper.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

// fmod's value, or the quiet NaN.
uint32_t Reference(float x, float y) {
  const double remainder = std::fmod(static_cast<double>(x), static_cast<double>(y));
  return std::isnan(remainder) ? kQuietNan : FloatBits(static_cast<float>(remainder));
}

uint32_t Modulo(float x, float y) {
  return FloatBits(FloatModulo(x, y));
}

// Compares `count` pairs that `next` draws; reports the first few mismatches.
template <typename Draw>
int Mismatches(int count, Draw next) {
  int mismatches = 0;
  for (int i = 0; i < count; ++i) {
    const auto [x, y] = next();
    if (Modulo(x, y) != Reference(x, y) && ++mismatches <= 5) {
      ADD_FAILURE() << Bits(x) << " % " << Bits(y) << " = " << Bits(Modulo(x, y)) << ", not "
                    << Bits(Reference(x, y));
    }
  }
  return mismatches;
}

TEST(FloatModuloTest, MatchesFmodOnRandomBits) {
  std::mt19937 random(20);
  EXPECT_EQ(Mismatches(200000,
                       [&] {
                         return std::pair(FloatFromBits(static_cast<uint32_t>(random())),
                                          FloatFromBits(static_cast<uint32_t>(random())));
                       }),
            0);
}

TEST(FloatModuloTest, MatchesFmodOnCloseMagnitudes) {
  std::mt19937 random(21);
  EXPECT_EQ(Mismatches(200000,
                       [&] {
                         const uint32_t x = static_cast<uint32_t>(random());
                         const uint32_t step = static_cast<uint32_t>(random());
                         // Within 2^23 units in the last place of |x|, either sign.
                         const uint32_t y = ((x & 0x7fffffff) + (step & 0x00ffffff) - 0x00800000) |
                                            (static_cast<uint32_t>(random()) & 0x80000000);
                         return std::pair(FloatFromBits(x), FloatFromBits(y));
                       }),
            0);
}

}  // namespace
}  // namespace vetrasc
