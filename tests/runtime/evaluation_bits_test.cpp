// Every build evaluates the corpus to the very bits of the native build:
// Linux with g++ and clang, s390x, 32-bit x86, Windows and WebAssembly.
#include "tests/runtime/evaluation_bits.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"

namespace vetrasc {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EvaluationBitsTest, MatchTheNativeBuild) {
  const std::optional<std::string> expected = FileContents(VETRASC_EVALUATION_BITS);
  ASSERT_TRUE(expected.has_value()) << VETRASC_EVALUATION_BITS;
  // A change here changes what compiled files mean on every platform: if it
  // is intended, write the file again with runtime_evaluation_bits.
  EXPECT_EQ(EvaluationBitLines(), Lines(*expected));
}

}  // namespace
}  // namespace vetrasc
