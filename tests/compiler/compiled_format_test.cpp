#include "compiler/compiled_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/compiler/compile_helper.h"

namespace vetrasc {
namespace {

TEST(CompiledFormatTest, ScriptWithParameterConstantAndCalls) {
  const CompileResult result = CompileText(
      "UserParams Speed;\n"
      "Input UV;\n"
      "Output TexCoord2;\n"
      "BeginScript\n"
      "Mat30 = Time * Speed;\n"
      "Mat31 = Sin(Time) * 0.5 + 0.5;\n"
      "EndScript\n");
  const std::vector<uint8_t> expected = {
      0x01, 0x00,                         // version 1
      0x07, 0x00, 0x00, 0x00,             // paramBlockSize 7
      0x01,                               // one parameter
      'S',  'p',  'e',  'e',  'd', 0x00,  // Speed and its NUL
      0x06, 0x00, 0x00, 0x00,             // input "UV"
      0x00, 0x00, 0x00, 0x00,             // output "TexCoord2"
      0x03, 0x00, 0x00, 0x00,             // flags: UsesTime and UsesParams
      0x01, 0x00, 0x00, 0x00,             // one constant
      0x00, 0x00, 0x00, 0x3F,             // 0.5
      0x18, 0x00, 0x00, 0x00,             // 24 code bytes
      0x02, 0x26, 0x20, 0x01,             // temporary 1 = Time * Speed
      0x07, 0x01, 0x00, 0x1C,             // Mat30 = temporary 1
      0x05, 0x00, 0x26, 0x01,             // temporary 1 = Sin(Time)
      0x02, 0x01, 0x28, 0x01,             // temporary 1 = temporary 1 * constant 0
      0x00, 0x01, 0x28, 0x01,             // temporary 1 = temporary 1 + constant 0
      0x07, 0x01, 0x00, 0x1D,             // Mat31 = temporary 1
  };
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.bytes, expected);
}

TEST(CompiledFormatTest, ScriptWithoutParameters) {
  const CompileResult result = CompileText(
      "UserParams;\n"
      "Input CSNormal;\n"
      "Output TexCoord4Proj;\n"
      "BeginScript\n"
      "Mat00 = Elapsed;\n"
      "EndScript\n");
  const std::vector<uint8_t> expected = {
      0x01, 0x00,              // version 1
      0x01, 0x00, 0x00, 0x00,  // paramBlockSize 1: the count alone
      0x00,                    // no parameters
      0x00, 0x00, 0x00, 0x00,  // input "CSNormal"
      0x03, 0x00, 0x00, 0x00,  // output "TexCoord4Proj"
      0x01, 0x00, 0x00, 0x00,  // flags: UsesTime
      0x00, 0x00, 0x00, 0x00,  // no constants
      0x04, 0x00, 0x00, 0x00,  // 4 code bytes
      0x07, 0x27, 0x00, 0x10,  // Mat00 = Elapsed
  };
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.bytes, expected);
}

// A body without statements compiles to a header with empty sections.
TEST(CompiledFormatTest, EmptyBody) {
  const CompileResult result = CompileText(
      "UserParams a;\n"
      "Input WSPos;\n"
      "Output TexCoord3;\n"
      "BeginScript # nothing to do\n"
      "EndScript\n");
  const std::vector<uint8_t> expected = {
      0x01, 0x00,              // version 1
      0x03, 0x00, 0x00, 0x00,  // paramBlockSize 3
      0x01,                    // one parameter
      'a',  0x00,              // a and its NUL
      0x04, 0x00, 0x00, 0x00,  // input "WSPos"
      0x01, 0x00, 0x00, 0x00,  // output "TexCoord3"
      0x00, 0x00, 0x00, 0x00,  // no flags
      0x00, 0x00, 0x00, 0x00,  // no constants
      0x00, 0x00, 0x00, 0x00,  // no code
  };
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.bytes, expected);
}

}  // namespace
}  // namespace vetrasc
