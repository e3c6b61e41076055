// vetrasc-check --fix's rule: a fix is kept only when it keeps the compiled
// bytes (a warning's) or repairs an error, which the compiler judges.
#include "analysis/script_fixer.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

const std::string kHeader = "UserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

struct FixerCase {
  std::string name;
  std::string text;
  std::string fixed;
  std::vector<size_t> offsets;  // where each fix kept is, in `text`, in the order made
};

void PrintTo(const FixerCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptFixerTest : public testing::TestWithParam<FixerCase> {};

TEST_P(ScriptFixerTest, KeepsTheFixesThatHold) {
  const FixerCase& c = GetParam();
  const FixedScript fixed = FixScript(c.text);
  EXPECT_EQ(fixed.text, c.fixed);
  std::vector<size_t> offsets;
  for (const AppliedFix& fix : fixed.applied) offsets.push_back(fix.offset);
  EXPECT_EQ(offsets, c.offsets);
  // A warning's fix keeps the bytes.
  const CompileResult before = Compile(c.text);
  if (before.succeeded) {
    EXPECT_EQ(Compile(fixed.text).bytes, before.bytes);
  }
}

const std::string h = kHeader;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFixerTest,
    testing::ValuesIn(std::vector<FixerCase>{
        {"Clean", h + "Mat00 = a;\nEndScript\n", h + "Mat00 = a;\nEndScript\n", {}},
        // Each ';' in turn, as the compiler meets them.
        {"Semicolons",
         h + "Mat00 = a\nMat01 = a\nEndScript\n",
         h + "Mat00 = a;\nMat01 = a;\nEndScript\n",
         {63, 73}},
        // x = y; = 2; fails at the same token: no repair.
        {"SemicolonThatRepairsNothing",
         h + "Mat00 = Mat01 = 2;\nEndScript\n",
         h + "Mat00 = Mat01 = 2;\nEndScript\n",
         {}},
        // The ';' repairs the first error; the next has no fix that holds.
        {"FirstErrorOnly",
         h + "Mat00 = a\nMat01 = b;\nEndScript\n",
         h + "Mat00 = a;\nMat01 = b;\nEndScript\n",
         {63}},
        {"Parentheses",
         h + "Mat00 = a < 1 + 2 < 3 - 4;\nEndScript\n",
         h + "Mat00 = ((a < 1) + 2 < 3) - 4;\nEndScript\n",
         {62, 62}},
        {"AfterEnd",
         h + "Mat00 = a;\nEndScript more\nand more\n",
         h + "Mat00 = a;\nEndScript # more\n# and more\n",
         {75}},
        // Not automatic: a guess at a name, a rename, another grouping.
        {"NoGuesses", h + "Mat3O = Sped;\nEndScript\n", h + "Mat3O = Sped;\nEndScript\n", {}},
        // What follows a NUL is not the script's, and stays.
        {"AfterNul",
         h + "Mat00 = a\nEndScript\n" + std::string(1, '\0') + "x y",
         h + "Mat00 = a;\nEndScript\n" + std::string(1, '\0') + "x y",
         {63}},
    }),
    CaseName());

}  // namespace
}  // namespace vetrasc
