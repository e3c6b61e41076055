#include "format/compiled_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/compile_helper.h"
#include "tests/support/golden_files.h"

namespace vetrasc {
namespace {

TEST(CompiledFormatTest, GoldenFiles) {
  const Compiled speed = CompileText(kSpeedScript);
  ASSERT_TRUE(speed.ok);
  EXPECT_EQ(speed.bytes, kSpeedScriptFile);
  const Compiled elapsed = CompileText(kElapsedScript);
  ASSERT_TRUE(elapsed.ok);
  EXPECT_EQ(elapsed.bytes, kElapsedScriptFile);
}

// A body without statements compiles to a header with empty sections.
TEST(CompiledFormatTest, EmptyBody) {
  const Compiled result = CompileText(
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
