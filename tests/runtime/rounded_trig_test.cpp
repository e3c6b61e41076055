#include "runtime/rounded_trig.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "vocabulary/float_bits.h"
#include "tests/support/case_name.h"

namespace vetrasc {
namespace {

constexpr uint32_t kQuietNan = 0x7fc00000;

struct SpecialRow {
  const char* name;
  uint32_t input;
  uint32_t sin;
  uint32_t cos;
  uint32_t tan;
};

class SpecialInputTest : public ::testing::TestWithParam<SpecialRow> {};

TEST_P(SpecialInputTest, GivesTheCorrectlyRoundedBits) {
  const SpecialRow& row = GetParam();
  const float x = FloatFromBits(row.input);
  EXPECT_EQ(FloatBits(RoundedSin(x)), row.sin) << "sin";
  EXPECT_EQ(FloatBits(RoundedCos(x)), row.cos) << "cos";
  EXPECT_EQ(FloatBits(RoundedTan(x)), row.tan) << "tan";
}

// The finite rows' results from MPFR (tests/support/mpfr_trig.cpp).
const SpecialRow kSpecialRows[] = {
    {"PlusZero", 0x00000000, 0x00000000, 0x3f800000, 0x00000000},
    {"MinusZero", 0x80000000, 0x80000000, 0x3f800000, 0x80000000},
    {"SmallestSubnormal", 0x00000001, 0x00000001, 0x3f800000, 0x00000001},
    {"MinusSmallestSubnormal", 0x80000001, 0x80000001, 0x3f800000, 0x80000001},
    {"LargestSubnormal", 0x007fffff, 0x007fffff, 0x3f800000, 0x007fffff},
    {"SmallestNormal", 0x00800000, 0x00800000, 0x3f800000, 0x00800000},
    // cos(2^-12) lies 2^-51/24 above a midpoint: a hard case.
    {"TwoToMinus12", 0x39800000, 0x39800000, 0x3f800000, 0x39800000},
    {"One", 0x3f800000, 0x3f576aa4, 0x3f0a5140, 0x3fc75923},
    // Around π/2, π, 3π/2 and 2π, where cos or sin is tiny and tan huge.
    {"BelowHalfPi", 0x3fc90fda, 0x3f800000, 0x33a22169, 0x4b4a1bda},
    {"NearestHalfPi", 0x3fc90fdb, 0x3f800000, 0xb33bbd2e, 0xcbae8a4a},
    {"AboveHalfPi", 0x3fc90fdc, 0x3f800000, 0xb42eef4c, 0xcabb50c8},
    {"BelowPi", 0x40490fda, 0x34222169, 0xbf800000, 0xb4222169},
    {"NearestPi", 0x40490fdb, 0xb3bbbd2e, 0xbf800000, 0x33bbbd2e},
    {"MinusNearestPi", 0xc0490fdb, 0x33bbbd2e, 0xbf800000, 0xb3bbbd2e},
    {"NearestThreeHalvesPi", 0x4096cbe4, 0xbf800000, 0x324cde2e, 0xcc9ff26d},
    {"NearestTwoPi", 0x40c90fdb, 0x343bbd2e, 0x3f800000, 0x343bbd2e},
    // Large arguments: 1e10, 2^100, and the float closest to a multiple of
    // π/2 (its rest is 2^-29.86 of π/2).
    {"TenToTen", 0x501502f9, 0xbef99a64, 0x3f5f84c5, 0xbf0ef000},
    {"TwoTo100", 0x71800000, 0xbf5f476d, 0x3efa75a0, 0xbfe437e0},
    {"ClosestToHalfPiMultiple", 0x6f79be45, 0x3f800000, 0xb0ddeea9, 0xce13a60e},
    // Rows of the hard-case tables.
    {"SinHardCase", 0x46199998, 0xbeb1fa5d, 0xbf70090b, 0x3ebdd0b4},
    {"TanHardCase", 0x408174dd, 0xbf492787, 0xbf1e5822, 0x3fa29b31},
    {"SecondLargest", 0x7f7ffffe, 0xbf24672c, 0xbf443bd1, 0x3f56798b},
    {"Largest", 0x7f7fffff, 0xbf0599b3, 0x3f5a5f96, 0xbf1c9eca},
    {"MinusLargest", 0xff7fffff, 0x3f0599b3, 0x3f5a5f96, 0x3f1c9eca},
    // Infinities and NaNs of any sign and payload give the one quiet NaN.
    {"PlusInfinity", 0x7f800000, kQuietNan, kQuietNan, kQuietNan},
    {"MinusInfinity", 0xff800000, kQuietNan, kQuietNan, kQuietNan},
    {"QuietNan", 0x7fc00000, kQuietNan, kQuietNan, kQuietNan},
    {"MinusQuietNan", 0xffc00000, kQuietNan, kQuietNan, kQuietNan},
    {"SignallingNan", 0x7f800001, kQuietNan, kQuietNan, kQuietNan},
    {"NanWithPayload", 0x7fc12345, kQuietNan, kQuietNan, kQuietNan},
    {"AllOnesNan", 0xffffffff, kQuietNan, kQuietNan, kQuietNan},
};

INSTANTIATE_TEST_SUITE_P(Rows, SpecialInputTest, ::testing::ValuesIn(kSpecialRows), CaseName());

}  // namespace
}  // namespace vetrasc
