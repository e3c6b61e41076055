// Transforming vertices: each output form's coordinates, the order of the
// sums, and the quiet NaN of a projection through zero.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/runtime/runtime_helper.h"
#include "tests/support/case_name.h"
#include "vetrasc/runtime.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The entries run row by row from Mat00, and a vertex multiplies from the left: x' of (1, 2, 3) is
// 1·1 + 2·5 + 3·9 + 13 = 51.
constexpr Matrix kCounting = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Projection {
  const char* name;
  const char* output;  // the script's output form
  Matrix matrix;
  // Three floats per vertex, x, y and z; w is taken as 1.
  std::vector<float> in;
  // One entry for each float written. Bits are used because a NaN never equals itself as a float,
  // while +0 and -0 do compare equal.
  std::vector<uint32_t> expected;  // bits
};

class TransformTest : public testing::TestWithParam<Projection> {};

// Both overloads give the same text for the same bits, so results and expectations compare as
// strings and a mismatch prints hex and value together.
std::vector<std::string> AsBits(const std::vector<float>& values) {
  std::vector<std::string> bits;
  for (const float value : values) bits.push_back(Bits(value));
  return bits;
}

std::vector<std::string> AsBits(const std::vector<uint32_t>& images) {
  std::vector<std::string> bits;
  for (const uint32_t image : images) bits.push_back(Bits(image));
  return bits;
}

TEST_P(TransformTest, GivesTheseCoordinates) {
  const Projection& row = GetParam();
  const Program program = LoadScript(std::string("UserParams; Input WSPos; Output ") + row.output +
                                     "; BeginScript EndScript");
  // Six input floats make two vertices, for example; an empty input makes none, and Transform is
  // then called with a count of 0.
  const size_t count = row.in.size() / 3;
  std::vector<float> out(count * program.OutputSize());
  // This must stop the test before Transform runs: a row whose expected list has the wrong length
  // for its output form is a mistake in the table.
  ASSERT_EQ(out.size(), row.expected.size());
  program.Transform(row.matrix, row.in.data(), count, out.data());
  EXPECT_EQ(AsBits(out), AsBits(row.expected));
}

// (1, 2, 3, 1) times kCounting is (51, 58, 65, 72).
const Projection kProjections[] = {
    {"TexCoord2", "TexCoord2", kCounting, {1, 2, 3}, {FloatBits(51), FloatBits(58)}},
    {"TexCoord3", "TexCoord3", kCounting, {1, 2, 3}, {FloatBits(51), FloatBits(58), FloatBits(65)}},
    {"TexCoord3Proj",
     "TexCoord3Proj",
     kCounting,
     {1, 2, 3},
     {FloatBits(51.0f / 65), FloatBits(58.0f / 65)}},
    {"TexCoord4Proj",
     "TexCoord4Proj",
     kCounting,
     {1, 2, 3},
     {FloatBits(51.0f / 72), FloatBits(58.0f / 72), FloatBits(65.0f / 72)}},
    // z' of (-4, 5, -0) is 0 + 0 + -0 + 0, which is +0.
    {"SeveralVertices",
     "TexCoord3",
     kIdentity,
     {1, 2, 3, -4, 5, -0.0f},
     {FloatBits(1), FloatBits(2), FloatBits(3), FloatBits(-4), FloatBits(5), 0x00000000}},
    // x·Mat00 + y·Mat10 + z·Mat20 + Mat30 left to right: (1e8 + 1) - 1e8 is 0.
    {"SumsLeftToRight",
     "TexCoord2",
     {1e8f, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, -1e8f, 0, 0, 1},
     {1, 1, 0},
     {FloatBits(0), FloatBits(1)}},
    // z' = 0: 0/0 and 1/0.
    {"ProjectedThroughZero", "TexCoord3Proj", kIdentity, {0, 1, 0}, {kQuietNan, FloatBits(kInf)}},
    // y' takes inf × Mat01 = inf × 0.
    {"InfinitePosition", "TexCoord2", kIdentity, {kInf, 1, 0}, {FloatBits(kInf), kQuietNan}},
    {"NanInMatrix",
     "TexCoord4Proj",
     {FloatFromBits(0xffc00001), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
     {1, 1, 1},
     {kQuietNan, FloatBits(1), FloatBits(1)}},
    {"NoVertices", "TexCoord2", kIdentity, {}, {}},
};

// CaseName uses each row's name as the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Forms, TransformTest, testing::ValuesIn(kProjections), CaseName());

TEST(TransformTest, OutputSizeFollowsTheForm) {
  // The order matters: the loop index is also the expected OutputForm(), so TexCoord2 is form 0
  // and TexCoord4Proj is form 3.
  const char* forms[] = {"TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj"};
  // The projected forms use up their last coordinate as the divisor, so TexCoord3Proj writes 2
  // floats and TexCoord4Proj writes 3.
  const size_t sizes[] = {2, 3, 2, 3};
  for (int form = 0; form < 4; ++form) {
    const Program program = LoadScript(std::string("UserParams; Input UV; Output ") + forms[form] +
                                       "; BeginScript EndScript");
    EXPECT_EQ(program.OutputForm(), form);
    EXPECT_EQ(program.OutputSize(), sizes[form]);
  }
}

}  // namespace
}  // namespace vetrasc
