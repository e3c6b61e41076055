/*
 * Checks how statements and expressions are parsed, seen from outside through diagnostics,
 * constants, flags and emitted instructions. Rejected texts go through tables that list every
 * expected message in order, because one fault often brings follow-up messages. Accepted texts are
 * judged by their code, where register numbers show what a name resolved to and instruction order
 * shows how operators were grouped. Both sides meet at the limits for nesting and for constants,
 * which are tested at the last value that fits and at the first that does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/script_compiler.h"
#include "format/compiled_format.h"
#include "tests/support/compile_helper.h"

namespace vetrasc {
namespace {

// Constant registers are handed out in the order in which new values first appear in the body, not
// by size.
constexpr uint8_t kConst0 = kFirstConstantRegister;
constexpr uint8_t kConst1 = kFirstConstantRegister + 1;
constexpr uint8_t kConst2 = kFirstConstantRegister + 2;

// Float images of the constants the tables use.
constexpr uint32_t kOne = 0x3F800000;
// The exponent field holds 128, which stands for 2^1, and the fraction is zero.
constexpr uint32_t kTwo = 0x40000000;
// 0.1 has no exact binary form; this is the nearest float.
constexpr uint32_t kTenth = 0x3DCCCCCD;
// All exponent bits set and a zero fraction: what a literal beyond the float range turns into.
constexpr uint32_t kInfinity = 0x7F800000;

// Pins the full chain of messages for each fault. A statement that starts with an undeclared name
// gives three: the name, the token that cannot be used, and the missing semicolon. The same name
// as an operand gives only the first and the last.
TEST(ExpressionParserTest, FaultyStatements) {
  const std::string semicolon = At(1, kExpectedSemicolon);
  const std::string invalidToken = "Line 1: Invalid token";
  const std::string invalidTokenFound = "Line 1: Invalid token found";
  const std::string invalidVariable = "Line 1: Invalid variable found";
  const std::string badIndex = "Line 1: Invalid matrix index";
  const std::string noParen = "Line 1: Expected ( after function name";
  const std::string unmatched = "Line 1: Unable to find matching parenthesis before end of line";
  const std::string badTarget = "Line 1: Invalid left hand statement in assignment";
  // A lone message without the semicolon one shows that parsing went on to the end of the
  // statement. In "a = + 2;" the plus is reported, then taken as an operator with 2 on its right,
  // so the semicolon is found where it is expected.
  const DiagnosticRow rows[] = {
      // A bad index is also tried as a function name.
      {"bad matrix index as target",
       "Mat44 = Time;",
       {badIndex, invalidVariable, invalidToken, semicolon}},
      {"bad matrix index as operand", "a = Mat44;", {badIndex, invalidVariable, semicolon}},
      {"matrix row 4", "a = Mat4;", {badIndex, invalidVariable, semicolon}},
      {"matrix row 4, column 0", "a = Mat40;", {badIndex, invalidVariable, semicolon}},
      {"matrix column 4", "a = mat04;", {badIndex, invalidVariable, semicolon}},
      {"undeclared target", "foo = 1;", {invalidVariable, invalidToken, semicolon}},
      {"undeclared operand", "a = foo;", {invalidVariable, semicolon}},
      {"parameters match case", "a = A;", {invalidVariable, semicolon}},
      {"starts with =", "= 5;", {invalidTokenFound, badTarget, semicolon}},
      {"starts with a keyword", "Input;", {invalidTokenFound, invalidToken, semicolon}},
      {"bare function without (", "Sin Time;", {noParen, invalidToken, semicolon}},
      {"function without (", "a = Sin Time;", {noParen, semicolon}},
      // The failed argument leaves the depth raised for the statement too.
      {"bare call without )", "Sin(Time;", {unmatched, unmatched}},
      {"call without )", "a = Sin(Time;", {unmatched}},
      {"group without )", "a = (b + c;", {unmatched}},
      {"bare extra )", "Time);", {"Line 1: Too many closing parenthesis", semicolon}},
      {"extra ) after an assignment", "a = Time);", {semicolon}},
      {"assign to a constant", "5 = a;", {"Line 1: Attempting to assign to a constant", semicolon}},
      {"assign to a constant in a group",
       "(5) = a;",
       {"Line 1: Attempting to assign to a constant", semicolon}},
      {"assign to a sum", "a + b = c;", {badTarget, semicolon}},
      {"assign to a negation", "-a = b;", {badTarget, semicolon}},
      {"chained assignment", "a = b = 2;", {semicolon}},
      // The inner assignment leaves the ")" for a caller that never looks.
      {"assignment in a group", "a = (b = 2);", {semicolon}},
      {"bare expression then a name", "Time Time;", {invalidToken, semicolon}},
      {"assignment then a name", "a = Time Time;", {semicolon}},
      {"missing right operand", "a = b + ;", {invalidTokenFound}},
      {"undeclared right operand", "a = b + foo;", {invalidVariable, semicolon}},
      // An operator in operand position is reported and then parsed as an operator.
      {"operator as first operand", "a = + 2;", {invalidTokenFound}},
      {"comparison as first operand", "a = < b;", {invalidTokenFound}},
      {"product after unary minus", "a = -* 2;", {invalidTokenFound}},
      {"function followed by an operator", "a = Sin + 1;", {noParen}},
      {"empty group", "a = ();", {invalidTokenFound}},
      {"empty argument", "a = Sin();", {invalidTokenFound}},
      {"later statements report after an accepted fault",
       "a = + 2;\nfoo = 1;",
       {invalidTokenFound, "Line 2: Invalid variable found", "Line 2: Invalid token",
        At(2, kExpectedSemicolon)}},
      {"accepted fault, then a good statement", "a = + 2;\nb = c;", {invalidTokenFound}},
      // An unclosed group around an assignment is accepted and leaves the depth raised.
      {"raised depth fails a later bare statement",
       "b = (a = 2;\nTime;",
       {"Line 2: Unable to find matching parenthesis before end of line"}},
  };
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, ScriptWithBody(row.text));
}

TEST(ExpressionParserTest, TextEndingInsideAnExpression) {
  const std::string endOfScript = "Unexpected end of script";
  const DiagnosticRow rows[] = {
      {"after a group's (", "a = (", {At(1, endOfScript)}},
      {"after unary minus, blank lines and a comment", "a = -\n\n# c", {At(1, endOfScript)}},
      {"after a call's (", "a = Sin(", {At(1, endOfScript)}},
      {"after a bare call's ( and whitespace", "Sin(\n  \n", {At(1, endOfScript)}},
      {"after the last of several (", "a = (\n(\n(", {At(3, endOfScript)}},
      {"after a negated group", "a = -(", {At(1, endOfScript)}},
      {"after a binary minus", "a = b -", {At(1, endOfScript)}},
      {"after a binary minus and blank lines", "a = b -\n\n# c", {At(1, endOfScript)}},
      {"in a later statement", "a = b;\nc = -", {At(2, endOfScript)}},
      // Other operators repeat and are rejected like any operand.
      {"after a binary plus",
       "a = b +\n",
       {"Line 2: Invalid token found", At(2, kExpectedSemicolon)}},
  };
  // The script must end with the body here; an added "EndScript" would be read as a token in
  // operand position.
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, ScriptWithoutEnd(row.text));
}

// `count` nested levels around `inner`: each level opens with `open` and closes with `close`.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   size_t count) {
  // A count of 2 with "-(", "a" and ")" gives "-(-(a))".
  return Repeat(open, count) + inner + Repeat(close, count);
}

TEST(ExpressionParserTest, NestingUpToTheBoundParses) {
  const std::string parens = Nested("(", "a", ")", kMaxNesting);
  // Parentheses emit nothing, so even the deepest group compiles to the same single move as "b =
  // a;".
  EXPECT_EQ(CodeOfBody("b = " + parens + ";"),
            (std::vector<Instruction>{{kOpMove, kParamA, 0, kParamB}}));
  // Each level's depth is given back: siblings and later statements start afresh.
  EXPECT_EQ(CodeOfBody("b = " + parens + " + " + parens + ";\nc = " + parens + ";"),
            (std::vector<Instruction>{{kOpAdd, kParamA, kParamA, 1},
                                      {kOpMove, 1, 0, kParamB},
                                      {kOpMove, kParamA, 0, kParamC}}));
  // A chain of unary minus signs stays in one temporary.
  const std::vector<Instruction> negations = CodeOfBody("b = " + Repeat("-", kMaxNesting) + "a;");
  // Checked first because the lines below index into the vector. There is one negation per sign,
  // plus the move into b.
  ASSERT_EQ(negations.size(), kMaxNesting + 1);
  EXPECT_EQ(negations.front(), (Instruction{kOpNegate, kParamA, 0, 1}));
  // The last negation sits just before the move. It reads and writes temporary 1, unlike the
  // first, which reads the parameter.
  EXPECT_EQ(negations[kMaxNesting - 1], (Instruction{kOpNegate, 1, 0, 1}));
  EXPECT_EQ(negations.back(), (Instruction{kOpMove, 1, 0, kParamB}));
  // "-(" uses two levels, one for the sign and one for the parenthesis, so half as many
  // repetitions fill the bound. They leave one negation each, and the move adds one more.
  EXPECT_EQ(CodeOfBody("b = " + Nested("-(", "a", ")", kMaxNesting / 2) + ";").size(),
            kMaxNesting / 2 + 1);
}

TEST(ExpressionParserTest, NestingBeyondTheBoundFailsOnce) {
  // Nesting past the bound ends the compilation, so neither a semicolon message nor anything from
  // later statements may follow.
  const std::vector<std::string> once = {At(1, kNestedTooDeeply)};
  // The mixed row reaches the bound with its pairs of sign and parenthesis, and the group around
  // the innermost a is the level too many. The last row leaves its groups open and adds two faulty
  // lines, which would report more if parsing continued.
  const DiagnosticRow rows[] = {
      {"parentheses", "b = " + Nested("(", "a", ")", kMaxNesting + 1) + ";", once},
      {"unary minus signs", "b = " + Repeat("-", kMaxNesting + 1) + "a;", once},
      {"function calls", "b = " + Nested("Sin(", "a", ")", kMaxNesting + 1) + ";", once},
      {"mixed", "b = " + Nested("-(", "(a)", ")", kMaxNesting / 2) + ";", once},
      {"later faulty statements add nothing",
       "b = " + Repeat("(", kMaxNesting + 1) + "\nfoo = 1;\n= 2;", once},
  };
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, ScriptWithBody(row.text));
}

// The digits after "Mat" form one number whose tens give the row and whose units give the column.
// With the matrix starting at register 16, Mat23 is 16 + 2 * 4 + 3 = 27, and "mat1", "Mat01" and
// "Mat001" are all 17. Since 4294967297 is 2^32 + 1, it wraps to 1 and lands on 17 too.
TEST(ExpressionParserTest, NamesResolveToRegisters) {
  struct Row {
    const char* name;
    uint8_t reg;
  };
  const Row rows[] = {
      {"Mat00", kFirstMatrixRegister},
      {"Mat01", 17},
      {"mat1", 17},
      {"MAT01", 17},
      {"Mat001", 17},
      {"Mat10", 20},
      {"Mat23", 27},
      {"mAt33", kLastMatrixRegister},
      {"Mat", kFirstMatrixRegister},     // no digits follow
      {"Matrix", kFirstMatrixRegister},  // letters after "Mat" are ignored
      {"Mat03x", 19},                    // and so is anything after the digits
      {"Mat4294967297", 17},             // the digits wrap around at 2^32
      {"Mat4294967296", kFirstMatrixRegister},
      {"Time", kRegisterTime},
      {"TIME", kRegisterTime},
      {"elapsed", kRegisterElapsed},
      {"LevelOffsetX", kRegisterLevelOffsetX},
      {"levelOffsetY", kRegisterLevelOffsetY},
      {"LEVELOFFSETZ", kRegisterLevelOffsetZ},
      {"a", kParamA},
      {"e", kParamE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A std::string is needed for the concatenations below, as two character pointers cannot be
    // added.
    const std::string name = row.name;
    // Read, then written.
    EXPECT_EQ(
        CodeOfBody("a = " + name + ";\n" + name + " = a;"),
        (std::vector<Instruction>{{kOpMove, row.reg, 0, kParamA}, {kOpMove, kParamA, 0, row.reg}}));
  }
}

// Built-in variables win over parameters of the same name in any spelling, including names that
// merely begin with "Mat". Functions are different: here the parameter Sin wins for "Sin", while
// "sin" and "SIN" still call the function.
TEST(ExpressionParserTest, BuiltinNamesHideParameters) {
  // Only a parameter spelled exactly like a function hides it, and only in that spelling.
  const Compiled result = CompileText(
      "UserParams Elapsed, time, MatX, levelOffsetZ, Material, Sin; Input UV; Output TexCoord2;\n"
      "BeginScript\n"
      "Mat00 = Elapsed; Mat00 = time; Mat00 = MatX; Mat00 = levelOffsetZ; Mat00 = Material;\n"
      "Mat00 = Sin; Mat00 = sin(1); Mat00 = SIN(1);\n"
      "EndScript\n");
  ASSERT_TRUE(result.ok);
  // The six declared parameters fill the parameter registers, so Sin, declared last, is the last
  // of them. MatX and Material have no digits after "Mat" and therefore both read Mat00.
  EXPECT_EQ(CodeOf(result.bytes), (std::vector<Instruction>{
                                      {kOpMove, kRegisterElapsed, 0, kFirstMatrixRegister},
                                      {kOpMove, kRegisterTime, 0, kFirstMatrixRegister},
                                      {kOpMove, kFirstMatrixRegister, 0, kFirstMatrixRegister},
                                      {kOpMove, kRegisterLevelOffsetZ, 0, kFirstMatrixRegister},
                                      {kOpMove, kFirstMatrixRegister, 0, kFirstMatrixRegister},
                                      {kOpMove, kLastParamRegister, 0, kFirstMatrixRegister},
                                      {kOpCall, kFunctionSin, kConst0, 1},
                                      {kOpMove, 1, 0, kFirstMatrixRegister},
                                      {kOpCall, kFunctionSin, kConst0, 1},
                                      {kOpMove, 1, 0, kFirstMatrixRegister},
                                  }));

  const Compiled hidden = CompileText(
      "UserParams Sin; Input UV; Output TexCoord2; BeginScript\nMat00 = Sin(1);\nEndScript");
  // Sin is a plain variable in this script, so the expression ends after the name and the
  // parenthesis stands where the semicolon should be.
  EXPECT_EQ(hidden.diagnostics, (std::vector<std::string>{At(1, kExpectedSemicolon)}));

  // A shadowed parameter is never read, so it sets no flag.
  const Compiled shadowed = CompileText(
      "UserParams MatX, Elapsed; Input UV; Output TexCoord2; BeginScript Mat00 = MatX; EndScript");
  ASSERT_TRUE(shadowed.ok);
  // MatX means Mat00 here, which is neither a parameter nor a time value.
  EXPECT_EQ(FlagsOf(shadowed.bytes), 0u);
}

// Function names match in any case. In a call instruction, field a holds the function number
// rather than a register, and field b holds the argument's register.
TEST(ExpressionParserTest, FunctionNumbers) {
  struct Row {
    const char* name;
    uint8_t number;
  };
  const Row rows[] = {{"Sin", kFunctionSin},       {"cos", kFunctionCos},
                      {"TAN", kFunctionTan},       {"SqrSin", kFunctionSqrSin},
                      {"sqrcos", kFunctionSqrCos}, {"DegToRad", kFunctionDegToRad}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(
        CodeOfBody(std::string("a = ") + row.name + "(b);"),
        (std::vector<Instruction>{{kOpCall, row.number, kParamB, 1}, {kOpMove, 1, 0, kParamA}}));
  }
}

// Six literals shrink to three pool entries. Equality is decided after conversion to float, so
// different spellings share an entry, and the order is that of first use: 2, then 1, then 0.1.
TEST(ExpressionParserTest, ConstantsArePooledByValue) {
  // 1.0 and 1 are one value; 0.1 and 0.10000000001 round to one float.
  const Compiled result =
      CompileText(ScriptWithBody("a = 2 + 1.0 + 1 + 2.000 + 0.1 + 0.10000000001;"));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(ConstantsOf(result.bytes), (std::vector<uint32_t>{kTwo, kOne, kTenth}));
  // The sum runs from left to right in temporary 1. The repeated 1 and 2.000 refer back to the
  // constants created earlier instead of adding new ones.
  EXPECT_EQ(CodeOf(result.bytes), (std::vector<Instruction>{{kOpAdd, kConst0, kConst1, 1},
                                                            {kOpAdd, 1, kConst1, 1},
                                                            {kOpAdd, 1, kConst0, 1},
                                                            {kOpAdd, 1, kConst2, 1},
                                                            {kOpAdd, 1, kConst2, 1},
                                                            {kOpMove, 1, 0, kParamA}}));
}

TEST(ExpressionParserTest, LiteralValues) {
  struct Row {
    const char* name;
    std::string literal;
    uint32_t image;
  };
  // Some rows sit on rounding edges. 16777217 is 2^24 + 1, halfway between two floats, and goes to
  // the even one, 2^24. The long fraction lies just below a midpoint, so a direct conversion to
  // float would give 0x3F800001; going through double first moves it onto the midpoint and gives
  // 0x3F800002. Values too large for a float become infinity and are not rejected.
  const Row rows[] = {
      {"fraction", "0.5", 0x3F000000},
      {"second full stop ends the value", "1.2.3", 0x3F99999A},  // 1.2f
      {"trailing full stop", "5.", 0x40A00000},
      {"leading zeros", "007", 0x40E00000},
      {"zero", "0", 0x00000000},
      {"rounded to single precision", "16777217", 0x4B800000},  // 2^24
      // Read in double precision first: this lands exactly halfway between two
      // floats, and the tie goes to the even one above.
      {"double, then single precision", "1.00000017881393432617187499", 0x3F800002},
      {"largest float", "340282346638528859811704183484516925440", 0x7F7FFFFF},
      {"above the largest float, nearer to it", "340282350000000000000000000000000000000",
       0x7F7FFFFF},
      {"forty digits", "1" + std::string(39, '0'), kInfinity},
      {"a cut literal", std::string(300, '9'), kInfinity},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Compiled result = CompileText(ScriptWithBody("a = " + row.literal + ";"));
    ASSERT_TRUE(result.ok);
    // Comparing the whole pool also shows that the text made exactly one constant, as with
    // "1.2.3", where the rest adds no second one.
    EXPECT_EQ(ConstantsOf(result.bytes), std::vector<uint32_t>{row.image});
  }
}

// "1 + 2 + ... + count"
std::string SumOfLiterals(int first, int last) {
  // For 1 and 3 the result is "1 + 2 + 3"; when last is not above first, only the first number is
  // returned.
  std::string sum = std::to_string(first);
  for (int i = first + 1; i <= last; ++i) sum += " + " + std::to_string(i);
  return sum;
}

TEST(ExpressionParserTest, ConstantPoolLimit) {
  const int limit = static_cast<int>(kMaxConstants);
  // The first statement fills the pool. The second uses only values already in it, which must
  // still work when there is no room for new ones.
  const Compiled full = CompileText(ScriptWithBody("a = " + SumOfLiterals(1, limit) +
                                                   ";\nb = 1 + " + std::to_string(limit) + ";"));
  ASSERT_TRUE(full.ok);
  const std::vector<uint32_t> pool = ConstantsOf(full.bytes);
  // Stops the test before front() and back() are used on a pool of the wrong size.
  ASSERT_EQ(pool.size(), kMaxConstants);
  EXPECT_EQ(pool.front(), kOne);
  EXPECT_EQ(pool.back(), 0x42000000u);  // 32
  // Ending with the move into b shows that the statement after the full pool was compiled too.
  EXPECT_EQ(CodeOf(full.bytes).back(), (Instruction{kOpMove, 1, 0, kParamB}));

  // Reported on the line of the literal that does not fit, and only for it.
  const Compiled over = CompileText(ScriptWithBody(
      "a = " + SumOfLiterals(1, limit) + ";\nb = c +\n" + std::to_string(limit + 1) + " + 2;"));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.diagnostics, (std::vector<std::string>{At(3, kTooManyConstants)}));
}

// The minus sign is not part of the literal. The pool receives 2.0, and the value is negated by an
// instruction when the script runs.
TEST(ExpressionParserTest, NegativeLiteralIsNegatedConstant) {
  const Compiled result = CompileText(ScriptWithBody("a = -2;"));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(ConstantsOf(result.bytes), std::vector<uint32_t>{kTwo});
  EXPECT_EQ(CodeOf(result.bytes),
            (std::vector<Instruction>{{kOpNegate, kConst0, 0, 1}, {kOpMove, 1, 0, kParamA}}));
}

// The order of instructions reveals the grouping. Operators of one level group from the left, so
// "b - c - d" subtracts c before d, and "/", "%" and "*" are taken as they come. Comparisons have
// no level of their own: "b < c + d" compares first and then adds d to the result.
TEST(ExpressionParserTest, PrecedenceAndAssociativity) {
  struct Row {
    const char* body;
    std::vector<Instruction> code;
  };
  const Instruction move = {kOpMove, 1, 0, kParamA};
  // A right operand is computed in temporary 2 even if the left one is a parameter and needs no
  // temporary, as "b * -c" shows. This keeps temporary 1 for the result of the operator itself.
  const Row rows[] = {
      // "<" and ">" bind like "+" and "-".
      {"a = b < c + d;", {{kOpLess, kParamB, kParamC, 1}, {kOpAdd, 1, kParamD, 1}, move}},
      {"a = b + c > d;", {{kOpAdd, kParamB, kParamC, 1}, {kOpGreater, 1, kParamD, 1}, move}},
      {"a = b + c * d;", {{kOpMultiply, kParamC, kParamD, 2}, {kOpAdd, kParamB, 2, 1}, move}},
      {"a = b * c + d;", {{kOpMultiply, kParamB, kParamC, 1}, {kOpAdd, 1, kParamD, 1}, move}},
      {"a = b - c - d;", {{kOpSubtract, kParamB, kParamC, 1}, {kOpSubtract, 1, kParamD, 1}, move}},
      {"a = b / c % d * e;",
       {{kOpDivide, kParamB, kParamC, 1},
        {kOpModulo, 1, kParamD, 1},
        {kOpMultiply, 1, kParamE, 1},
        move}},
      {"a = (b + c) * d;", {{kOpAdd, kParamB, kParamC, 1}, {kOpMultiply, 1, kParamD, 1}, move}},
      {"a = -(b * c);", {{kOpMultiply, kParamB, kParamC, 1}, {kOpNegate, 1, 0, 1}, move}},
      {"a = b * -c;", {{kOpNegate, kParamC, 0, 2}, {kOpMultiply, kParamB, 2, 1}, move}},
      {"a = b - -c;", {{kOpNegate, kParamC, 0, 2}, {kOpSubtract, kParamB, 2, 1}, move}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(CodeOfBody(row.body), row.code);
  }
}

// An assignment inside a group does not need its closing parenthesis. "b = (a = 2;" is accepted as
// two moves, the inner one first, and the open group is carried into later statements. Another
// assignment compiles normally then, and "Time);" closes the group, whereas a bare "Time;" is
// rejected in the table of faulty statements.
TEST(ExpressionParserTest, AssignmentsInsideGroups) {
  struct Row {
    const char* name;
    const char* body;
    std::vector<Instruction> code;
  };
  // Parentheses around a target vanish, so "(a) = b;" gives the same move as "a = b;". The last
  // row has no assignment and therefore leaves its sum in temporary 0.
  const Row rows[] = {
      {"a group holding the statement", "(a = 2);", {{kOpMove, kConst0, 0, kParamA}}},
      {"a group as the target", "(a) = b;", {{kOpMove, kParamB, 0, kParamA}}},
      // b = (a = 2; is a = 2 followed by b = a; the depth stays raised.
      {"an unclosed group, then an assignment",
       "b = (a = 2;\nc = Time;",
       {{kOpMove, kConst0, 0, kParamA},
        {kOpMove, kParamA, 0, kParamB},
        {kOpMove, kRegisterTime, 0, kParamC}}},
      {"an unclosed group, closed by a later statement",
       "b = (a = 2;\nTime);",
       {{kOpMove, kConst0, 0, kParamA}, {kOpMove, kParamA, 0, kParamB}}},
      {"a bare expression statement", "b + c;", {{kOpAdd, kParamB, kParamC, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Bodies that fail to compile fail their row here as well, so this also checks that the
    // unclosed groups are accepted.
    EXPECT_EQ(CodeOfBody(row.body), row.code);
  }
}

}  // namespace
}  // namespace vetrasc
