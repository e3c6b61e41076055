// A fixed sample of a million inputs a function against MPFR: uniform bits,
// so every exponent and both signs come equally. The exhaustive check of all
// 2^32 is bench/trig_exhaustive, outside the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "vocabulary/float_bits.h"
#include "runtime/rounded_trig.h"
#include "tests/support/case_name.h"
#include "tests/support/mpfr_trig.h"

namespace vetrasc {
namespace {

// Runs the sine, cosine and tangent under test over the same pseudo-random bit patterns and holds
// each result to a reference worked out from MPFR. Results are compared as bits rather than as
// floats, so -0 differs from +0 and a NaN can match a NaN.
constexpr uint32_t kQuietNan = 0x7fc00000;
constexpr uint32_t kInfinityBits = 0x7f800000;
constexpr int kSampleSize = 1000000;
constexpr int kReportedMismatches = 10;

struct FunctionRow {
  const char* name;
  TrigFunction function;
  float (*rounded)(float);
};

std::string Hex(uint32_t bits) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08x", bits);
  return text;
}

uint32_t Expected(TrigFunction function, uint32_t bits) {
  // Dropping the sign bit folds both signs together: 0xff800000 becomes 0x7f800000, so either
  // infinity and every NaN expect the one quiet NaN, and MPFR sees only finite inputs.
  if ((bits & 0x7fffffff) >= kInfinityBits) return kQuietNan;
  return FloatBits(MpfrTrig(function, FloatFromBits(bits)));
}

class SampleTest : public ::testing::TestWithParam<FunctionRow> {};

TEST_P(SampleTest, MatchesMpfr) {
  const FunctionRow& row = GetParam();
  // The standard fixes this generator's sequence, so a given seed repeats the same inputs on every
  // run.
  std::mt19937 random(20240601);
  int mismatches = 0;
  std::string report;
  for (int i = 0; i < kSampleSize; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    const uint32_t got = FloatBits(row.rounded(FloatFromBits(bits)));
    const uint32_t expected = Expected(row.function, bits);
    // Every mismatch is counted, but only the first ten are spelled out.
    if (got != expected && ++mismatches <= kReportedMismatches) {
      report += "\n  input " + Hex(bits) + ": " + Hex(got) + ", not " + Hex(expected);
    }
  }
  EXPECT_EQ(mismatches, 0) << report;
}

const FunctionRow kFunctionRows[] = {
    {"Sin", TrigFunction::kSin, RoundedSin},
    {"Cos", TrigFunction::kCos, RoundedCos},
    {"Tan", TrigFunction::kTan, RoundedTan},
};

INSTANTIATE_TEST_SUITE_P(Functions, SampleTest, ::testing::ValuesIn(kFunctionRows), CaseName());

}  // namespace
}  // namespace vetrasc
