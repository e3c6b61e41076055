/*
 * Compiles short script bodies and compares the emitted instructions, usage flags and constant
 * pool with hand-written expectations. Tables pair a body with its result, and a trace names the
 * row when a check fails. Two string builders make right-nested expressions of a chosen depth,
 * from which the limit tests form bodies that just fit the temporaries and bodies that need one
 * more. The remaining tests cover left-nested chains, the flags that reads set, and a statement
 * that leaves no code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/compiled_format.h"
#include "tests/support/compile_helper.h"

namespace vetrasc {
namespace {

// The first literal of a body gets this register, so rows with a single literal refer to it by
// this name.
constexpr uint8_t kConst0 = kFirstConstantRegister;

TEST(BackEndTest, StatementsCompileToInstructions) {
  struct Row {
    const char* body;
    std::vector<Instruction> code;
  };
  // A computed value ends up in temporary 1 and needs this closing move. "a = b;" computes nothing
  // and moves straight from b to a.
  const Instruction move = {kOpMove, 1, 0, kParamA};  // a = temporary 1
  // A computed left operand shares its parent's temporary, and a computed right operand takes the
  // next one. In (b + c) * (d + e) the sums land in 1 and 2, and the product then overwrites 1.
  const Row rows[] = {
      {"a = b;", {{kOpMove, kParamB, 0, kParamA}}},
      // The product in temporary 2, the sine in temporary 1.
      {"a = Sin(Time * 2);",
       {{kOpMultiply, kRegisterTime, kConst0, 2}, {kOpCall, kFunctionSin, 2, 1}, move}},
      {"a = (b + c) * (d + e);",
       {{kOpAdd, kParamB, kParamC, 1},
        {kOpAdd, kParamD, kParamE, 2},
        {kOpMultiply, 1, 2, 1},
        move}},
      {"a = -b;", {{kOpNegate, kParamB, 0, 1}, move}},
      {"a = -b * c;", {{kOpNegate, kParamB, 0, 1}, {kOpMultiply, 1, kParamC, 1}, move}},
      {"a = --b;", {{kOpNegate, kParamB, 0, 1}, {kOpNegate, 1, 0, 1}, move}},
      {"a = b + c + d + e;",
       {{kOpAdd, kParamB, kParamC, 1}, {kOpAdd, 1, kParamD, 1}, {kOpAdd, 1, kParamE, 1}, move}},
      {"a = b + (c + (d + e));",
       {{kOpAdd, kParamD, kParamE, 3}, {kOpAdd, kParamC, 3, 2}, {kOpAdd, kParamB, 2, 1}, move}},
      {"a = Sin(Sin(Time));",
       {{kOpCall, kFunctionSin, kRegisterTime, 2}, {kOpCall, kFunctionSin, 2, 1}, move}},
      // A bare expression statement computes into temporary 0.
      {"Sin(Time);", {{kOpCall, kFunctionSin, kRegisterTime, 0}}},
      {"Time;", {}},
      {"2;", {}},
      {"Time = 1;", {{kOpMove, kConst0, 0, kRegisterTime}}},
      {"LevelOffsetX = a;", {{kOpMove, kParamA, 0, kRegisterLevelOffsetX}}},
      // An assignment below the root moves first; its parent reads the target.
      {"Sin(a = 2);", {{kOpMove, kConst0, 0, kParamA}, {kOpCall, kFunctionSin, kParamA, 0}}},
      {"a = b + (c = d;", {{kOpMove, kParamD, 0, kParamC}, {kOpAdd, kParamB, kParamC, 1}, move}},
      // Every statement starts again at temporary 1 (assignment) or 0 (bare).
      {"a = b;\nc = d * e;\nd * e;",
       {{kOpMove, kParamB, 0, kParamA},
        {kOpMultiply, kParamD, kParamE, 1},
        {kOpMove, 1, 0, kParamC},
        {kOpMultiply, kParamD, kParamE, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(CodeOfBody(row.body), row.code);
  }
}

// "a + (a + (... + (a + a)...))" with `additions` additions.
std::string RightNestedSum(size_t additions) {
  // The count must be at least 1, because the unsigned subtraction would wrap at 0. For 3 the
  // result is "a + (a + (a + a))".
  return Repeat("a + (", additions - 1) + "a + a" + Repeat(")", additions - 1);
}

// "Sin(Sin(... Sin(Time)...))" with `calls` calls.
std::string NestedSines(size_t calls) {
  return Repeat("Sin(", calls) + "Time" + Repeat(")", calls);
}

// With right nesting the innermost operation uses the starting temporary plus the depth minus one.
// An assignment starts at 1, so 15 levels reach temporary 15, while a bare statement starts at 0
// and reaches the same one with 16 levels.
TEST(BackEndTest, TemporariesAtTheLimit) {
  struct Row {
    const char* name;
    std::string body;
    Instruction innermost;  // emitted first
  };
  const Row rows[] = {
      {"15 right additions under an assignment",
       "b = " + RightNestedSum(kTemporaryCount - 1) + ";",
       {kOpAdd, kParamA, kParamA, kTemporaryCount - 1}},
      {"16 right additions in a bare statement",
       RightNestedSum(kTemporaryCount) + ";",
       {kOpAdd, kParamA, kParamA, kTemporaryCount - 1}},
      {"15 nested calls under an assignment",
       "b = " + NestedSines(kTemporaryCount - 1) + ";",
       {kOpCall, kFunctionSin, kRegisterTime, kTemporaryCount - 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<Instruction> code = CodeOfBody(row.body);
    // Calling front() on an empty vector is undefined, so the test has to stop here when there is
    // no code.
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(code.front(), row.innermost);
  }
}

TEST(BackEndTest, TemporariesBeyondTheLimit) {
  // Reported after "EndScript" was read, so on its line.
  const DiagnosticRow rows[] = {
      {"16 right additions under an assignment",
       "b = " + RightNestedSum(kTemporaryCount) + ";",
       {At(2, kTooDeep)}},
      {"17 right additions in a bare statement",
       RightNestedSum(kTemporaryCount + 1) + ";",
       {At(2, kTooDeep)}},
      {"16 nested calls under an assignment",
       "b = " + NestedSines(kTemporaryCount) + ";",
       {At(2, kTooDeep)}},
      {"two statements too deep, reported once",
       "b = " + RightNestedSum(kTemporaryCount) + ";\n" + "c = " + NestedSines(kTemporaryCount) +
           ";",
       {At(3, kTooDeep)}},
      {"a good statement before, at the end of a long body",
       "b = c;\n\n" + RightNestedSum(kTemporaryCount + 1) + ";\n\n",
       {At(6, kTooDeep)}},
  };
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, ScriptWithBody(row.text));
}

TEST(BackEndTest, LeftChainsStayInOneTemporary) {
  // One hundred additions and the final move make 101 instructions.
  const std::vector<Instruction> code = CodeOfBody("b = a" + Repeat(" + a", 100) + ";");
  ASSERT_EQ(code.size(), 101u);
  EXPECT_EQ(code.front(), (Instruction{kOpAdd, kParamA, kParamA, 1}));
  // Left nesting reuses its result at once: every later addition reads temporary 1 and writes it
  // again, so the chain's length costs no further temporaries.
  for (size_t i = 1; i < 100; ++i) EXPECT_EQ(code[i], (Instruction{kOpAdd, 1, kParamA, 1})) << i;
  EXPECT_EQ(code.back(), (Instruction{kOpMove, 1, 0, kParamB}));
}

TEST(BackEndTest, FlagsRecordReadsOnly) {
  struct Row {
    const char* body;
    uint32_t flags;
  };
  // Being assigned sets no flag, while being read sets one even in a bare statement. "LevelOffsetX
  // = a;" therefore reports parameters, and "a = 1;" reports nothing.
  const Row rows[] = {
      {"Time = 1;", 0},
      {"a = 1;", 0},
      {"LevelOffsetX = a;", kUsesParams},
      {"Mat00 = Elapsed;", kUsesTime},
      {"Time;", kUsesTime},  // no code, still a read
      {"2;", 0},
      {"Mat00 = LevelOffsetY + Mat01 * 3;", 0},
      {"Mat00 = Sin(Time) * a;", kUsesTime | kUsesParams},
      {"Mat00 = 1;\ne;", kUsesParams},
      // The call reads the register its argument assigned, which is no read of a.
      {"Sin(a = 2);", 0},
      {"a = b + (c = Time;", kUsesTime | kUsesParams},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    const Compiled result = CompileText(ScriptWithBody(row.body));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(FlagsOf(result.bytes), row.flags);
  }
}

TEST(BackEndTest, StatementWithoutCodeStillPoolsItsConstant) {
  const Compiled result = CompileText(ScriptWithBody("2;"));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(ConstantsOf(result.bytes), std::vector<uint32_t>{0x40000000});  // 2.0
  EXPECT_TRUE(CodeOf(result.bytes).empty());
}

}  // namespace
}  // namespace vetrasc
