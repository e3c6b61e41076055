#include "compiler/script_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/compiled_format.h"
#include "tests/support/compile_helper.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// Parameters a and b and one more whose name pads the header; the body is one
// left chain of `additions` additions, one instruction each, and a move.
std::string PaddedScript(size_t nameLength, size_t additions) {
  return "UserParams a, b, " + std::string(nameLength, 'p') +
         "; Input UV; Output TexCoord2; BeginScript\nb = a" + Repeat(" + a", additions) +
         ";\nEndScript\n";
}

// An assignment whose additions nest one level too deep on the right.
std::string TooDeepBody() {
  return "b = " + Repeat("a + (", kTemporaryCount) + "a" + Repeat(")", kTemporaryCount) + ";";
}

TEST(ScriptCompilerTest, CompiledFormFillsTheBufferExactly) {
  // Pick the padding that leaves room for whole instructions only.
  size_t nameLength = 1;
  size_t overhead = 0;  // everything but the code
  for (; nameLength <= kInstructionSize; ++nameLength) {
    const Compiled oneMove = CompileText(PaddedScript(nameLength, 0));
    ASSERT_TRUE(oneMove.ok);
    overhead = oneMove.bytes.size() - kInstructionSize;
    if ((kMaxBytecodeSize - overhead) % kInstructionSize == 0) break;
  }
  ASSERT_LE(nameLength, kInstructionSize);
  const size_t additions = (kMaxBytecodeSize - overhead) / kInstructionSize - 1;

  const Compiled full = CompileText(PaddedScript(nameLength, additions));
  ASSERT_TRUE(full.ok);
  EXPECT_EQ(full.bytes.size(), kMaxBytecodeSize);
  EXPECT_EQ(CodeOf(full.bytes).back(), (Instruction{kOpMove, 1, 0, kParamB}));

  // One byte more in the header: only the last code byte does not fit.
  const Compiled over = CompileText(PaddedScript(nameLength + 1, additions));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.diagnostics, std::vector<std::string>{At(2, kTooLarge)});
}

TEST(ScriptCompilerTest, OverflowReportsEveryCodeByteThatDoesNotFit) {
  const Compiled empty = CompileText(ScriptWithBody(""));
  ASSERT_TRUE(empty.ok);
  const size_t room = kMaxBytecodeSize - empty.bytes.size();
  constexpr size_t kAdditions = 5000;
  const size_t codeBytes = (kAdditions + 1) * kInstructionSize;

  const Compiled result = CompileText(ScriptWithBody("b = a" + Repeat(" + a", kAdditions) + ";"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.diagnostics, std::vector<std::string>(codeBytes - room, At(2, kTooLarge)));
}

TEST(ScriptCompilerTest, LargestHeaderAndPoolLeaveRoomForCode) {
  std::string params = "UserParams";
  for (char c = 'a'; c < 'a' + static_cast<char>(kMaxParams); ++c) {
    params += " " + std::string(300, c);
  }
  std::string sum = "1";
  for (uint32_t i = 2; i <= kMaxConstants; ++i) sum += " + " + std::to_string(i);
  const std::string header = params + "; Input UV; Output TexCoord2; BeginScript\n";

  const Compiled fits = CompileText(header + "Mat00 = " + sum + ";\nEndScript");
  ASSERT_TRUE(fits.ok);
  EXPECT_EQ(ConstantsOf(fits.bytes).size(), kMaxConstants);

  // Only the code overflows, so every message is on the line of "EndScript".
  const Compiled over = CompileText(header + "Mat00 = " + sum + ";\nMat01 = Time" +
                                    Repeat(" + Time", 2000) + ";\n\nEndScript");
  EXPECT_FALSE(over.ok);
  ASSERT_FALSE(over.diagnostics.empty());
  EXPECT_EQ(over.diagnostics, std::vector<std::string>(over.diagnostics.size(), At(4, kTooLarge)));
}

TEST(ScriptCompilerTest, ManyStatementsCompile) {
  const Compiled result = CompileText(ScriptWithBody(Repeat("Time;\n", 100000)));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(FlagsOf(result.bytes), kUsesTime);
  EXPECT_TRUE(CodeOf(result.bytes).empty());
}

TEST(ScriptCompilerTest, WithoutSinkFailsSilently) {
  ScriptCompiler compiler;
  CompileResult result;
  EXPECT_FALSE(compiler.Compile(ScriptWithBody("foo;"), nullptr, true, result));
  EXPECT_FALSE(compiler.Compile(ScriptWithBody("b = a" + Repeat(" + a", 3000) + ";"), nullptr, true,
                                result));
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.diagnostics.empty());

  const std::string good = ScriptWithBody("a = b;");
  ASSERT_TRUE(compiler.Compile(good, nullptr, true, result));
  EXPECT_EQ(result.bytes, CompileText(good).bytes);
}

TEST(ScriptCompilerTest, FailureLeavesNoBytesAndNoSourceMap) {
  const std::string failing[] = {
      ScriptWithBody("foo;"),      // the parse stops
      ScriptWithBody("a = + 2;"),  // the parse goes on
      ScriptWithBody("a = b;\n" + TooDeepBody()),
      ScriptWithBody("a = b;\nb = a" + Repeat(" + a", 3000) + ";"),  // too large
  };
  for (const std::string& text : failing) {
    SCOPED_TRACE(text.substr(0, 100));
    ScriptCompiler compiler;
    // What an earlier compilation left in the result goes.
    CompileResult result;
    ASSERT_TRUE(compiler.Compile(ScriptWithBody("a = b;"), nullptr, true, result));
    EXPECT_FALSE(compiler.Compile(text, nullptr, true, result));
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_TRUE(result.statements.empty());
  }
}

TEST(ScriptCompilerTest, NulEndsTheText) {
  // The text ends after the ";", before "EndScript".
  const std::string cut = ScriptWithBody(std::string("a = b;\0 c = d;", 14));
  EXPECT_EQ(CompileText(cut).diagnostics, std::vector<std::string>{"Line 1: Invalid token found"});
  // A NUL inside a comment ends the comment and the text.
  const std::string comment = std::string("# note \0\n", 9) + ScriptWithBody("a = b;");
  EXPECT_EQ(CompileText(comment).diagnostics,
            std::vector<std::string>{"Line 0: Expected token ParamList"});
}

TEST(ScriptCompilerTest, CarriageReturnsChangeNothing) {
  const std::string texts[] = {
      "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
      "Mat30 = Time * Speed;\nMat31 = Sin(Time) * 0.5 + 0.5;\nEndScript\n",
      ScriptWithBody("a = b;\n\nfoo = 1;"),
      ScriptWithBody("a = b;\n" + TooDeepBody() + "\n"),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Compiled lf = CompileText(text);
    const Compiled crlf = CompileText(WithCrLf(text));
    EXPECT_EQ(crlf.ok, lf.ok);
    EXPECT_EQ(crlf.diagnostics, lf.diagnostics);
    EXPECT_EQ(crlf.bytes, lf.bytes);
  }
}

TEST(ScriptCompilerTest, ReusedCompilerGivesTheSameResults) {
  const std::string rich =
      "UserParams p, q, r, s, t, u; Input WSPos; Output TexCoord3; BeginScript\n"
      "Mat00 = 1 + 2 + 3 * p;\nq = (r = 4;\nEndScript\n";
  // Each would change if state of the one before it were read.
  const std::string texts[] = {
      rich,
      rich,
      ScriptWithBody("Time;\nc = 3;"),  // parameters, constants, depth of parentheses
      ScriptWithoutEnd("a = -"),
      ScriptWithBody("b = " + Repeat("(", kMaxNesting + 1)),
      ScriptWithBody("b = " + Repeat("(", kMaxNesting) + "a" + Repeat(")", kMaxNesting) + ";"),
      ScriptWithBody(TooDeepBody()),
      ScriptWithBody("b = a" + Repeat(" + a", 3000) + ";"),
      rich,
  };
  ScriptCompiler reused;
  // Arena blocks of one node each must change nothing either.
  ScriptCompiler singleNodeBlocks(0);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 100));
    const Compiled fresh = CompileText(text);
    for (ScriptCompiler* compiler : {&reused, &singleNodeBlocks}) {
      const Compiled again = CompileWith(*compiler, text.c_str());
      EXPECT_EQ(again.ok, fresh.ok);
      EXPECT_EQ(again.diagnostics, fresh.diagnostics);
      EXPECT_EQ(again.bytes, fresh.bytes);
    }
  }
}

}  // namespace
}  // namespace vetrasc
