// CheckScript beside Compile: the observer changes nothing the compiler gives.
#include "analysis/warnings.h"

#include <filesystem>
#include <string>
#include <tuple>

#include "gtest/gtest.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// Runs scripts through both Compile and CheckScript and compares the two results field by field,
// then checks on a faulty script which warnings remain. ReadWhole feeds the corpus comparison:
// both compilers get the same string, and a file whose contents cannot be had counts as an empty
// script. The second test needs no files, as its script is written inline.
std::string ReadWhole(const std::filesystem::path& path) {
  return FileContents(path).value_or("");
}

TEST(CheckScriptTest, CompilesExactlyAsCompileDoes) {
  for (const std::filesystem::path& path : CorpusScripts()) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = ReadWhole(path);
    const CompileResult plain = Compile(text);
    const CheckResult checked = CheckScript(text);
    EXPECT_EQ(checked.compile.succeeded, plain.succeeded);
    EXPECT_EQ(checked.compile.bytes, plain.bytes);
    // The sizes must agree before the loop indexes both lists, so a mismatch stops the test here.
    ASSERT_EQ(checked.compile.diagnostics.size(), plain.diagnostics.size());
    for (size_t i = 0; i < plain.diagnostics.size(); ++i) {
      EXPECT_EQ(checked.compile.diagnostics[i].line, plain.diagnostics[i].line);
      EXPECT_EQ(checked.compile.diagnostics[i].message, plain.diagnostics[i].message);
      EXPECT_EQ(checked.compile.diagnostics[i].offset, plain.diagnostics[i].offset);
    }
    // Asked for, the source map is Compile's too.
    EXPECT_TRUE(checked.compile.statements.empty());
    const CheckResult mapped = CheckScript(text, nullptr, true);
    ASSERT_EQ(mapped.compile.statements.size(), plain.statements.size());
    for (size_t i = 0; i < plain.statements.size(); ++i) {
      const StatementSpan& got = mapped.compile.statements[i];
      const StatementSpan& want = plain.statements[i];
      // std::tie compares the four fields as one tuple of references, so StatementSpan needs no
      // equality operator.
      EXPECT_EQ(std::tie(got.offset, got.length, got.firstInstruction, got.instructionCount),
                std::tie(want.offset, want.length, want.firstInstruction, want.instructionCount));
    }
  }
}

// The parameter Unused is not used in the body and Mattress begins like a matrix name, yet the one
// warning left is for Mat3O, in the body's first statement.
TEST(CheckScriptTest, KeepsOnlyWarningsBeforeTheFirstError) {
  const CheckResult result = CheckScript(
      "UserParams Unused;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
      "Mat3O = 1;\nfoo = 1;\nMattress = 1;\nEndScript\n");
  ASSERT_EQ(result.compile.diagnostics.size(), 3u);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].kind, WarningKind::MatrixName);
  // The text may stop after the warned statement: up to there it equals the compiled script, so
  // positions in it still fit.
  EXPECT_EQ(WarningMessage(result.warnings[0],
                           "UserParams Unused;\nInput UV;\nOutput TexCoord2;\n"
                           "BeginScript\nMat3O = 1;\n"),
            "'Mat3O' names Mat03");
}

}  // namespace
}  // namespace vetrasc
