// Huge, deeply nested and hostile inputs. Each runs on a thread with a stack
// of a known size: walks that recursed per statement or per operator would
// overflow the small one, and the nesting bound must hold within the 8 MiB
// that a process gets by default.
#include <pthread.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/compile.h"
#include "format/compiled_format.h"
#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/compile_helper.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

constexpr size_t kSmallStack = 256 * 1024;
constexpr size_t kDefaultStack = 8 * 1024 * 1024;
constexpr int kBodyLine = 1;  // where ScriptWithBody puts the first statement

// Diagnostics are counted by text, so millions of them cost no memory.
struct Diagnostics final : public DiagnosticSink {
  void Report(int64_t line, std::string_view message, size_t, size_t) override {
    const std::string text = At(line, std::string(message));
    if (line < 0) allWellFormed = false;
    if (count++ == 0) first = text;
    last = text;
  }

  size_t count = 0;
  std::string first;
  std::string last;
  bool allWellFormed = true;
};

struct Outcome {
  bool ok = false;
  std::vector<uint8_t> bytes;
  Diagnostics diagnostics;
};

void RunOnStack(size_t stackSize, const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
}

// Through the library, diagnostics streamed as the tool streams them.
Outcome CompileOnStack(const std::string& text, size_t stackSize) {
  Outcome outcome;
  RunOnStack(stackSize, [&] {
    CompileResult result = Compile(text, {.diagnostics = &outcome.diagnostics, .sourceMap = false});
    outcome.ok = result.succeeded;
    outcome.bytes = std::move(result.bytes);
  });
  return outcome;
}

struct NestingCase {
  const char* name;
  std::string body;
};

// Names the case in test output, instead of a dump of its bytes.
void PrintTo(const NestingCase& row, std::ostream* out) {
  *out << row.name;
}

class DeepNestingTest : public testing::TestWithParam<NestingCase> {};

TEST_P(DeepNestingTest, StopsAtTheBoundWithOneDiagnostic) {
  const Outcome outcome = CompileOnStack(ScriptWithBody(GetParam().body), kDefaultStack);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.diagnostics.count, 1u);
  EXPECT_EQ(outcome.diagnostics.first, At(kBodyLine, kNestedTooDeeply));
}

constexpr size_t kMillion = 1000000;

INSTANTIATE_TEST_SUITE_P(
    AMillionLevels, DeepNestingTest,
    testing::Values(NestingCase{"Parentheses",
                                "b = " + Repeat("(", kMillion) + "a" + Repeat(")", kMillion) + ";"},
                    NestingCase{"UnaryMinus", "b = " + Repeat("-", kMillion) + "a;"},
                    NestingCase{"FunctionCalls", "b = " + Repeat("Sin(", kMillion) + "a" +
                                                     Repeat(")", kMillion) + ";"},
                    NestingCase{"Unclosed", Repeat("(", kMillion)}),
    CaseName());

TEST(StressTest, TenMillionStatementsWithoutCodeCompile) {
  const Outcome outcome =
      CompileOnStack(ScriptWithBody(Repeat("Time;\n", 10 * kMillion)), kSmallStack);
  ASSERT_TRUE(outcome.ok) << outcome.diagnostics.first;
  // The header with parameters a to e, flags UsesTime, no constants, no code.
  const std::vector<uint8_t> expected = {
      1,         0,                                       // version 1
      11,        0,   0, 0,                               // paramBlockSize 11
      5,         'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0,  // five parameters
      6,         0,   0, 0,                               // input "UV"
      0,         0,   0, 0,                               // output "TexCoord2"
      kUsesTime, 0,   0, 0,                               // flags
      0,         0,   0, 0,                               // no constants
      0,         0,   0, 0,                               // no code
  };
  EXPECT_EQ(outcome.bytes, expected);
}

TEST(StressTest, MillionOperatorLeftChainReportsEveryByteThatDoesNotFit) {
  const Outcome outcome =
      CompileOnStack(ScriptWithBody("b = a" + Repeat(" + a", kMillion) + ";"), kSmallStack);
  EXPECT_FALSE(outcome.ok);
  // 33 header bytes with parameters a to e, no constants; then a million
  // additions and the move, four bytes each, of which what fits is written.
  constexpr size_t kCodeStart = 33 + 4;
  constexpr size_t kCodeBytes = 4 * (kMillion + 1);
  EXPECT_EQ(outcome.diagnostics.count, kCodeBytes - (kMaxBytecodeSize - kCodeStart));
  EXPECT_EQ(outcome.diagnostics.first, At(kBodyLine + 1, kTooLarge));
  EXPECT_EQ(outcome.diagnostics.last, At(kBodyLine + 1, kTooLarge));
}

TEST(StressTest, HundredMegabytesOfCommentsKeepLineNumbers) {
  constexpr size_t kLines = 100 * kMillion / 100;
  const std::string comments = Repeat("# " + std::string(97, 'c') + "\n", kLines);
  const Outcome outcome = CompileOnStack(ScriptWithBody(comments + "x = 1;"), kSmallStack);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.diagnostics.first,
            At(kBodyLine + static_cast<int>(kLines), "Invalid variable found"));
}

TEST(StressTest, TenMegabytesOfRandomBytesEndInDiagnostics) {
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> byte(1, 255);  // no NUL: the whole text is read
  for (const std::string& prefix : {std::string(), std::string(kBodyHeader)}) {
    std::string text = prefix;
    for (size_t i = 0; i < 10 * kMillion; ++i) text += static_cast<char>(byte(random));
    const Outcome outcome = CompileOnStack(text, kDefaultStack);
    EXPECT_FALSE(outcome.ok);
    EXPECT_GE(outcome.diagnostics.count, 1u);
    EXPECT_TRUE(outcome.diagnostics.allWellFormed) << outcome.diagnostics.last;
  }
}

TEST(StressTest, NulEndsTheText) {
  const std::string valid = ScriptWithBody("Mat00 = Time;");
  std::string withTail = valid + std::string(1, '\0') + "garbage that is never read (((";
  const Outcome plain = CompileOnStack(valid, kSmallStack);
  const Outcome tailed = CompileOnStack(withTail, kSmallStack);
  ASSERT_TRUE(plain.ok);
  ASSERT_TRUE(tailed.ok);
  EXPECT_EQ(plain.bytes, tailed.bytes);
}

TEST(StressTest, HighBytesAreSkippedInCommentsAndRejectedOutside) {
  std::string high;
  for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
  const Outcome commented =
      CompileOnStack(ScriptWithBody("# " + high + "\nMat00 = Time;"), kSmallStack);
  EXPECT_TRUE(commented.ok) << commented.diagnostics.first;
  // Each high byte is a one-character name that resolves to nothing.
  const Outcome bare = CompileOnStack(ScriptWithBody("Mat00 = " + high + ";"), kSmallStack);
  EXPECT_FALSE(bare.ok);
  EXPECT_EQ(bare.diagnostics.first, At(kBodyLine, "Invalid variable found"));
  EXPECT_EQ(bare.diagnostics.last, At(kBodyLine, "Expected semicolon at end of line"));
}

}  // namespace
}  // namespace vetrasc
