// The examples evaluated at several times, against values worked out by hand
// in binary32 arithmetic, and the vertices they move: water scrolls by Mat30
// and Mat31, rotate turns about (0.5, 0.5) and keeps it where it is, the
// projector scales and follows the level's offset.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/runtime/runtime_helper.h"
#include "tests/support/file_contents.h"
#include "vetrasc/runtime.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

Program LoadExample(const char* name) {
  const std::optional<std::string> text =
      FileContents(std::string(VETRASC_EXAMPLES_DIR) + "/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return LoadScript(text.value_or(""));
}

// The matrix's elements as bits, with `changed` (element, bits) over the identity.
std::vector<std::string> Expected(std::initializer_list<std::pair<int, uint32_t>> changed) {
  std::vector<std::string> bits;
  for (int i = 0; i < 16; ++i) bits.push_back(Bits(i % 5 == 0 ? 1.0f : 0.0f));
  for (const auto& [element, value] : changed) bits[element] = Bits(value);
  return bits;
}

std::vector<std::string> Actual(const Matrix& matrix) {
  std::vector<std::string> bits;
  for (const float value : matrix) bits.push_back(Bits(value));
  return bits;
}

// The outputs for (u, v, 0) inputs.
std::vector<float> TransformUv(const Program& program, const Matrix& matrix,
                               const std::vector<float>& uv) {
  std::vector<float> in;
  for (size_t i = 0; i < uv.size(); i += 2) in.insert(in.end(), {uv[i], uv[i + 1], 0});
  std::vector<float> out(uv.size() / 2 * program.OutputSize());
  program.Transform(matrix, in.data(), uv.size() / 2, out.data());
  return out;
}

Inputs WaterAt(float time) {
  Inputs inputs;
  inputs.time = time;
  inputs.parameters = {0.25f, 0.5f, 0.1f};  // ScrollU, ScrollV, Sway
  return inputs;
}

TEST(ExampleMatricesTest, WaterScrollsByMat30AndMat31) {
  const Program water = LoadExample("water.txt");
  ASSERT_EQ(water.ParameterCount(), 3u);
  EXPECT_EQ(water.ParameterName(2), "Sway");
  // Time 0: 0 × 0.25 + sin(0) × 0.1 = 0, and 0 × 0.5.
  EXPECT_EQ(Actual(water.Evaluate(WaterAt(0))), Expected({}));
  // Time 2: 0.5 + sin(1) × 0.1 = 0.5 + 0x3f576aa4 × 0x3dcccccd = 0x3f158aaa
  // (0.5841471); 2 × 0.5 = 1.
  const Matrix atTwo = water.Evaluate(WaterAt(2));
  EXPECT_EQ(Actual(atTwo), Expected({{12, 0x3f158aaa}, {13, 0x3f800000}}));
  // Time 4: 1 + sin(2) × 0.1 = 1 + 0x3f68c7b7 × 0x3dcccccd = 0x3f8ba396; 2.
  EXPECT_EQ(Actual(water.Evaluate(WaterAt(4))), Expected({{12, 0x3f8ba396}, {13, 0x40000000}}));
  // Every vertex moves by (Mat30, Mat31).
  const std::vector<float> moved = TransformUv(water, atTwo, {0.25f, 0.75f, 0, 0});
  EXPECT_EQ(moved, (std::vector<float>{0.25f + FloatFromBits(0x3f158aaa), 1.75f,
                                       FloatFromBits(0x3f158aaa), 1}));
}

Inputs RotateAt(float time, float speed) {
  Inputs inputs;
  inputs.time = time;
  inputs.parameters[0] = speed;
  return inputs;
}

TEST(ExampleMatricesTest, RotateTurnsAboutTheCentre) {
  const Program rotate = LoadExample("rotate.txt");
  // Time 0: the identity, but for Mat10 = -Mat01, which is -0.
  EXPECT_EQ(Actual(rotate.Evaluate(RotateAt(0, 90))), Expected({{4, 0x80000000}}));
  // A quarter turn: DegToRad(90) = 0x3fc90fdb, π/2 rounded up; its cosine is
  // -4.371139e-08 (0xb33bbd2e), its sine 1. Mat30 = 0.5 + 2.2e-08 (lost) + 0.5;
  // Mat31 = 0 - 0.5 × Mat00.
  EXPECT_EQ(Actual(rotate.Evaluate(RotateAt(1, 90))), Expected({{0, 0xb33bbd2e},
                                                                {1, 0x3f800000},
                                                                {4, 0xbf800000},
                                                                {5, 0xb33bbd2e},
                                                                {12, 0x3f800000},
                                                                {13, 0x32bbbd2e}}));
  // The same angle from another time and speed.
  EXPECT_EQ(rotate.Evaluate(RotateAt(3, 30)), rotate.Evaluate(RotateAt(1, 90)));
  // A half turn: π rounded, 0x40490fdb: cosine -1, sine -8.742278e-08.
  // Mat30 = 1 - 4.4e-08, rounded down to 0x3f7fffff; Mat31 = 0.5 + 4.4e-08
  // rounds up to 0.5 + 2^-24, and adding 0.5 ties back to 1.
  EXPECT_EQ(Actual(rotate.Evaluate(RotateAt(2, 90))), Expected({{0, 0xbf800000},
                                                                {1, 0xb3bbbd2e},
                                                                {4, 0x33bbbd2e},
                                                                {5, 0xbf800000},
                                                                {12, 0x3f7fffff},
                                                                {13, 0x3f800000}}));
  // An eighth: cosine and sine both 0x3f3504f3.
  EXPECT_EQ(Actual(rotate.Evaluate(RotateAt(0.5f, 90))), Expected({{0, 0x3f3504f3},
                                                                   {1, 0x3f3504f3},
                                                                   {4, 0xbf3504f3},
                                                                   {5, 0x3f3504f3},
                                                                   {12, 0x3f000000},
                                                                   {13, 0xbe5413cc}}));
}

TEST(ExampleMatricesTest, RotateKeepsTheCentreFixed) {
  const Program rotate = LoadExample("rotate.txt");
  // Exactly at the quarter turns; within rounding elsewhere.
  EXPECT_EQ(TransformUv(rotate, rotate.Evaluate(RotateAt(1, 90)), {0.5f, 0.5f}),
            (std::vector<float>{0.5f, 0.5f}));
  for (float time = 0; time < 10; time += 0.375f) {
    const std::vector<float> centre =
        TransformUv(rotate, rotate.Evaluate(RotateAt(time, 37)), {0.5f, 0.5f});
    EXPECT_NEAR(centre[0], 0.5f, 2e-7f) << time;
    EXPECT_NEAR(centre[1], 0.5f, 2e-7f) << time;
  }
  // A corner goes round the centre: after a quarter turn (0, 0) is at (1, 0).
  const std::vector<float> corner = TransformUv(rotate, rotate.Evaluate(RotateAt(1, 90)), {0, 0});
  EXPECT_EQ(corner, (std::vector<float>{1, FloatFromBits(0x32bbbd2e)}));
}

TEST(ExampleMatricesTest, ProjectorScalesAndFollowsTheLevel) {
  const Program projector = LoadExample("projector.txt");
  EXPECT_EQ(projector.InputSource(), 4);  // WSPos
  EXPECT_EQ(projector.OutputForm(), 3);   // TexCoord4Proj
  Inputs inputs;
  inputs.parameters = {2, 0.5f};  // Size, Pulse
  inputs.levelOffset = {1, 2, 3};
  // Elapsed 0: 2 × (1 + 0 × 0.5) = 2; Mat30 = 0.5 + 1, Mat31 = 0.5 + 3.
  const Matrix still = projector.Evaluate(inputs);
  EXPECT_EQ(Actual(still),
            Expected({{0, 0x40000000}, {5, 0xc0000000}, {12, 0x3fc00000}, {13, 0x40600000}}));
  // Elapsed π/2 rounded: SqrSin is 1, so 2 × 1.5 = 3.
  inputs.elapsed = FloatFromBits(0x3fc90fdb);
  const Matrix pulsed = projector.Evaluate(inputs);
  EXPECT_EQ(Actual(pulsed),
            Expected({{0, 0x40400000}, {5, 0xc0400000}, {12, 0x3fc00000}, {13, 0x40600000}}));
  // w' = 1: (x', y', z') = (3x + 1.5, -3y + 3.5, z).
  std::vector<float> out(3);
  const float position[] = {1, 2, 5};
  projector.Transform(pulsed, position, 1, out.data());
  EXPECT_EQ(out, (std::vector<float>{4.5f, -2.5f, 5}));
}

}  // namespace
}  // namespace vetrasc
