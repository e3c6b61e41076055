#include "vocabulary/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

constexpr uint32_t kInfinity = 0x7F800000;
constexpr uint32_t kLargestFloat = 0x7F7FFFFF;

std::string Zeros(size_t count) {
  return std::string(count, '0');
}

// Halfway between the doubles 1 + 2^-24 and 1 + 2^-24 + 2^-52. The lower one
// is even and lies halfway between the floats 1 and 1 + 2^-23.
const std::string kDoubleHalfway = "1.00000005960464488641292746251565404236316680908203125";
// Halfway between the largest float and 2^128: the float range's edge.
const std::string kFloatOverflow = "340282356779733661637539395458142568448";

struct LiteralRow {
  const char* name;
  std::string text;
  uint32_t bits;
};

const LiteralRow kLiteralRows[] = {
    // The forms a literal takes.
    {"zero", "0", 0x00000000},
    {"integer", "7", 0x40E00000},
    {"leading zeros", "007", 0x40E00000},
    {"fraction", "0.5", 0x3F000000},
    {"not exact in binary", "0.1", 0x3DCCCCCD},
    {"trailing full stop", "5.", 0x40A00000},
    {"second full stop ends the value", "1.2.3", 0x3F99999A},
    {"a letter ends the value", "12abc", 0x41400000},
    {"no leading digit", ".5", 0x00000000},
    {"empty", "", 0x00000000},
    {"sign is not part of a literal", "-5", 0x00000000},
    // Rounding to single precision, halfway cases to even.
    {"halfway, down to even", "16777217", 0x4B800000},
    {"halfway, up to even", "16777219", 0x4B800002},
    // Near a float halfway point, the double is the halfway point itself and
    // the tie goes to even: a single rounding would go the other way.
    {"below a float halfway, rounded up twice", "1.00000017881393432617187499", 0x3F800002},
    {"above a float halfway, rounded down twice", "1.0000000596046447753906251", 0x3F800000},
    // The digits that decide the double lie far past the first 768.
    {"double halfway, to even", kDoubleHalfway + Zeros(900), 0x3F800000},
    {"just above a double halfway", kDoubleHalfway + Zeros(900) + "1", 0x3F800001},
    // The float range's edge.
    {"largest float", "340282346638528859811704183484516925440", kLargestFloat},
    {"halfway past the largest float", kFloatOverflow, kInfinity},
    {"just below, rounded to that halfway double", "340282356779733661637539395458142568447",
     kInfinity},
    {"halfway between two doubles below it, to even", "340282356779733642748073463979561713664",
     kInfinity},
    {"below that", "340282356779733642748073463979561713663", kLargestFloat},
    {"forty digits", "1" + Zeros(39), kInfinity},
    {"past the double range", "1" + Zeros(400), kInfinity},
    {"255 nines", std::string(255, '9'), kInfinity},
    // The small end.
    {"smallest normal float", "0.000000000000000000000000000000000000011754943508222875",
     0x00800000},
    {"smallest subnormal float", "0." + Zeros(44) + "1401298464324817", 0x00000001},
    {"below half of it", "0." + Zeros(45) + "70", 0x00000000},
    {"above half of it", "0." + Zeros(45) + "71", 0x00000001},
    {"past the double range's small end", "0." + Zeros(400) + "1", 0x00000000},
    {"zeros past the first 768 digits", "0." + Zeros(2000) + "5", 0x00000000},
    {"four thirds, many digits", "1." + std::string(2000, '3'), 0x3FAAAAAB},
};

TEST(NumberTextTest, ParseLiteral) {
  for (const LiteralRow& row : kLiteralRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FloatBits(ParseLiteral(row.text)), row.bits);
    EXPECT_EQ(FloatBits(ParseLiteralExact(row.text)), row.bits);
  }
}

struct FormatRow {
  uint32_t bits;
  const char* text;
};

const FormatRow kFormatRows[] = {
    {0x00000000, "0"},
    {0x80000000, "-0"},
    {0x3F000000, "0.5"},
    {0xC0200000, "-2.5"},
    {0x3DCCCCCD, "0.1"},
    {0x3EAAAAAB, "0.33333334"},
    {0x3A83126F, "0.001"},  // ties with 1e-03: fixed wins
    {0x38D1B717, "1e-04"},  // shorter than 0.0001
    {0x377BA882, "1.5e-05"},
    {0x461C4000, "10000"},
    {0x47C35000, "1e+05"},  // shorter than 100000
    {0x497423F0, "999999"},
    {0x4996B43C, "1234567.5"},
    {0x4B800000, "16777216"},
    {0x4CEB79A3, "123456792"},  // exact, not 123456790, which also reads back
    {0x501502F9, "1e+10"},
    {0x39800000, "0.00024414062"},  // 2^-12: halfway between two texts, to even
    {0x0F800000, "1.2621775e-29"},  // 2^-96: the nearer text, 1.2621774e-29, reads back lower
    {0x6B000000, "1.5474251e+26"},  // 2^87: likewise
    {kLargestFloat, "3.4028235e+38"},
    {0x00800000, "1.1754944e-38"},
    {0x00000001, "1e-45"},
    {kInfinity, "inf"},
    {0xFF800000, "-inf"},
    {0x7FC00000, "nan"},
    {0xFFC00000, "-nan"},
    {0x7F800001, "nan"},  // a signalling NaN with a payload
};

TEST(NumberTextTest, FormatFloat) {
  for (const FormatRow& row : kFormatRows) {
    SCOPED_TRACE(row.text);
    const float value = FloatFromBits(row.bits);
    EXPECT_EQ(FormatFloat(value), row.text);
    EXPECT_EQ(FormatFloatExact(value), row.text);
  }
}

// The shortest literal, in the literal's one form: no exponent, no sign.
const FormatRow kLiteralTextRows[] = {
    {0x00000000, "0"},
    {0x3F000000, "0.5"},
    {0x3DCCCCCD, "0.1"},
    {0x3EAAAAAB, "0.33333334"},
    {0x38D1B717, "0.0001"},
    {0x377BA882, "0.000015"},
    {0x47C35000, "100000"},
    {0x4CEB79A3, "123456792"},
    {0x501502F9, "10000000000"},
    {0x4B800000, "16777216"},
    {kLargestFloat, "340282346638528859811704183484516925440"},
    {0x00000001, "0.000000000000000000000000000000000000000000001"},
    {kInfinity, "400000000000000000000000000000000000000"},
    // No literal has a sign or is NaN.
    {0x80000000, ""},
    {0xC0200000, ""},
    {0x7FC00000, ""},
};

TEST(NumberTextTest, ShortestLiteral) {
  for (const FormatRow& row : kLiteralTextRows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ShortestLiteral(FloatFromBits(row.bits)), row.text);
  }
}

// Every literal reads back, through the double the compiler reads it as
// first, and one digit fewer reads back to another value.
TEST(NumberTextTest, ShortestLiteralReadsBack) {
  std::mt19937 random(13);
  for (int i = 0; i < 2'000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random()) & 0x7F7FFFFF;
    const std::string literal = ShortestLiteral(FloatFromBits(bits));
    ASSERT_EQ(FloatBits(ParseLiteral(literal)), bits) << literal;
    const size_t point = literal.find('.');
    if (point == std::string::npos || literal.size() - point < 2) continue;
    const std::string shorter = literal.substr(0, literal.size() - 1);
    EXPECT_NE(FloatBits(ParseLiteral(shorter)), bits) << literal;
  }
}

#if defined(__cpp_lib_to_chars)

void ExpectFormatMatchesLibrary(uint32_t bits) {
  const float value = FloatFromBits(bits);
  std::array<char, 32> text;
  const std::to_chars_result result = std::to_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(FormatFloatExact(value), std::string(text.data(), result.ptr)) << std::hex << bits;
}

// The exact fallbacks agree with the library: on every power of two and its
// neighbours, where the texts that read back lie unevenly around the value,
// on values spread over every float, and on literals of every shape.
TEST(NumberTextTest, ExactFormatMatchesLibrary) {
  for (uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (const uint32_t fraction : {0u, 1u, 0x7FFFFFu})
      ExpectFormatMatchesLibrary(exponent << 23 | fraction);
  }
  std::mt19937 random(13);
  for (int i = 0; i < 10'000; ++i) ExpectFormatMatchesLibrary(static_cast<uint32_t>(random()));
}

std::string RandomLiteral(std::mt19937& random) {
  std::string text = Zeros(random() % 3 == 0 ? random() % 40 : 0);
  const size_t integerDigits = 1 + random() % 45;
  const size_t fractionDigits = random() % 2 == 0 ? 0 : random() % 340;
  // Runs of one digit come near halfway points more often than random digits.
  const bool runs = random() % 2 == 0;
  for (size_t i = 0; i < integerDigits + fractionDigits; ++i) {
    if (i == integerDigits) text += '.';
    const char randomDigit = static_cast<char>('0' + random() % 10);
    text += runs && i > 0 ? (random() % 8 == 0 ? '9' : '0') : randomDigit;
  }
  return text;
}

TEST(NumberTextTest, ExactLiteralMatchesLibrary) {
  std::mt19937 random(13);
  for (int i = 0; i < 5'000; ++i) {
    const std::string text = RandomLiteral(random);
    ASSERT_EQ(FloatBits(ParseLiteralExact(text)), FloatBits(ParseLiteral(text))) << text;
  }
}

#endif

}  // namespace
}  // namespace vetrasc
