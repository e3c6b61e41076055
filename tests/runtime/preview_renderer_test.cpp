// The preview: its texture, the square a UV script draws it on, the sphere of
// the other sources, and the bytes every platform must reproduce.
#include "runtime/preview_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/preview_texture.h"
#include "tests/runtime/runtime_helper.h"
#include "tests/support/case_name.h"
#include "tests/support/file_contents.h"
#include "vetrasc/runtime.h"

namespace vetrasc {

std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

namespace {

using Picture = std::vector<uint8_t>;

Picture Render(const Program& program, const Inputs& inputs, size_t size) {
  Picture rgba(size * size * kPreviewChannels);
  RenderPreview(program, inputs, size, rgba.data());
  return rgba;
}

Rgb PixelAt(const Picture& picture, size_t size, size_t x, size_t y) {
  const uint8_t* pixel = &picture[(y * size + x) * kPreviewChannels];
  return {pixel[0], pixel[1], pixel[2]};
}

std::string Script(const char* source, const char* body) {
  return std::string("UserParams a; Input ") + source + "; Output TexCoord2; BeginScript\n" + body +
         "\nEndScript\n";
}

Program LoadExample(const char* name) {
  const std::optional<std::string> text =
      FileContents(std::string(VETRASC_EXAMPLES_DIR) + "/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return LoadScript(text.value_or(""));
}

constexpr Rgb kLight{232, 226, 212};
constexpr Rgb kDark{52, 84, 132};

struct TexelCase {
  const char* name;
  uint32_t x;
  uint32_t y;
  Rgb expected;
};

class PreviewTexelTest : public testing::TestWithParam<TexelCase> {};

TEST_P(PreviewTexelTest, IsTheCellsToneOrItsNumbers) {
  EXPECT_EQ(PreviewTexel(GetParam().x, GetParam().y), GetParam().expected);
}

// Cell 1's digit stands 24 to 38 across and 19 to 43 down, in dots of 5.
INSTANTIATE_TEST_SUITE_P(Rows, PreviewTexelTest, testing::Values(
    TexelCase{"LineAlongVZero", 100, 1, {200, 48, 48}},
    TexelCase{"LineAlongUZero", 1, 100, {40, 150, 70}},
    TexelCase{"FirstCellIsLight", 10, 10, kLight},
    TexelCase{"SecondCellIsDark", 70, 10, kDark},
    TexelCase{"CellBelowTheFirstIsDark", 10, 70, kDark},
    TexelCase{"TopOfTheOneIsDark", 30, 20, kDark},
    TexelCase{"LeftOfTheOnesTopIsLight", 25, 20, kLight},
    TexelCase{"FootOfTheOneIsWide", 25, 42, kDark},
    TexelCase{"DigitOnADarkCellIsLight", 64 + 30, 20, kLight},
    TexelCase{"LastTexelIsInCellSixteen", 255, 255, kLight},
    TexelCase{"SixteenHasTwoDigitsApart", 192 + 32 - 2, 32, kLight}),
    CaseName());

// The square fills the picture at texel size: the texture itself.
TEST(PreviewRendererTest, UvIdentityIsTheTexture) {
  const Picture picture = Render(LoadScript(Script("UV", "")), Inputs{}, kPreviewTextureSize);
  for (uint32_t y = 0; y < kPreviewTextureSize; ++y) {
    for (uint32_t x = 0; x < kPreviewTextureSize; ++x) {
      ASSERT_EQ(PixelAt(picture, kPreviewTextureSize, x, y), PreviewTexel(x, y)) << x << ", " << y;
      ASSERT_EQ(picture[(y * kPreviewTextureSize + x) * kPreviewChannels + 3], 255);
    }
  }
}

// At ScrollU 0.25 and Time 1, water has moved a quarter of the texture: the
// texel 64 to the right shows, repeated past the edge.
TEST(PreviewRendererTest, WaterScrollsAndRepeats) {
  Inputs inputs = At(1, 0.25f);
  const Picture picture = Render(LoadExample("water.txt"), inputs, kPreviewTextureSize);
  for (uint32_t y = 0; y < kPreviewTextureSize; y += 7) {
    for (uint32_t x = 0; x < kPreviewTextureSize; ++x) {
      ASSERT_EQ(PixelAt(picture, kPreviewTextureSize, x, y),
                PreviewTexel((x + 64) % kPreviewTextureSize, y))
          << x << ", " << y;
    }
  }
}

TEST(PreviewRendererTest, CoordinatesThatAreNotFiniteAreMagenta) {
  const Picture picture = Render(LoadScript(Script("UV", "Mat30 = 1 / a;")), Inputs{}, 8);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(PixelAt(picture, 8, i % 8, i / 8), (Rgb{255, 0, 255}));
}

// Each sphere source: the background at the corners, the sphere lit in the
// middle, brighter towards the light (up and to the left) than away from it.
TEST(PreviewRendererTest, SphereSourcesDrawALitSphere) {
  constexpr size_t kSize = 64;
  constexpr Rgb kBackground{38, 41, 48};
  std::vector<Picture> pictures;
  for (const char* source : {"CSPos", "CSNormal", "CSReflection", "WSPos", "WSNormal",
                             "WSReflection"}) {
    SCOPED_TRACE(source);
    // Every texel of one colour, so that the light alone varies.
    const Program flat = LoadScript(Script(source, "Mat00 = 0; Mat11 = 0; Mat22 = 0; Mat30 = 0.05; "
                                                   "Mat31 = 0.05;"));
    const Picture lit = Render(flat, Inputs{}, kSize);
    EXPECT_EQ(PixelAt(lit, kSize, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(lit, kSize, kSize - 1, kSize - 1), kBackground);
    EXPECT_GT(PixelAt(lit, kSize, 20, 20).r, PixelAt(lit, kSize, 44, 44).r);
    EXPECT_LE(PixelAt(lit, kSize, 20, 20).r, kLight.r);
    pictures.push_back(Render(LoadScript(Script(source, "")), Inputs{}, kSize));
  }
  // Positions, normals and reflections, in camera and in world space, all differ.
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << j;
  }
}

// FNV-1a over the bytes.
uint64_t Digest(const Picture& picture) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const uint8_t byte : picture) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

struct DigestCase {
  const char* name;
  const char* example;  // a file of examples/, or null for `script`
  const char* script;
  Inputs inputs;
  uint64_t digest;
};

class PreviewDigestTest : public testing::TestWithParam<DigestCase> {};

// Pictures at 100 × 100, a size that is no multiple of the renderer's runs of
// pixels, hold every build to the native bytes: the examples, and a sphere's
// reflections projected.
TEST_P(PreviewDigestTest, IsTheSameOnEveryPlatform) {
  const DigestCase& c = GetParam();
  const Program program = c.example != nullptr ? LoadExample(c.example) : LoadScript(c.script);
  EXPECT_EQ(Digest(Render(program, c.inputs, 100)), c.digest);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewDigestTest, testing::Values(
    DigestCase{"WaterAtRest", "water.txt", nullptr, {}, 0x2215d1ae726e701bu},
    DigestCase{"WaterSwaying", "water.txt", nullptr, {2.5f, 0, {0.1f, -0.2f, 0.3f}},
               0x54b87553e7d4564du},
    DigestCase{"RotateTurning", "rotate.txt", nullptr, {1.25f, 0, {33}}, 0x7436dde2960f123du},
    DigestCase{"ProjectorPulsing", "projector.txt", nullptr,
               {0, 0.75f, {1.5f, 0.5f}, {0.25f, 0, -0.5f}}, 0x44ca00e67847d538u},
    DigestCase{"ReflectionProjected", nullptr,
               "UserParams a; Input CSReflection; Output TexCoord3Proj; BeginScript\n"
               "Mat20 = a; Mat22 = 2; Mat32 = 1; EndScript\n",
               {0, 0, {0.5f}}, 0x700583598336fd33u}),
    CaseName());

}  // namespace
}  // namespace vetrasc
