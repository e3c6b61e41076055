// The meaning of every instruction, and of the registers around them: one
// table of operations on ordinary and special values, then the starting
// values, what an evaluation may change and what it may not.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "format/compiled_format.h"
#include "tests/runtime/runtime_helper.h"
#include "tests/support/case_name.h"
#include "tests/support/compile_helper.h"
#include "vetrasc/runtime.h"
#include "vocabulary/float_bits.h"
#include "vocabulary/number_text.h"

namespace vetrasc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
// The smallest positive subnormal, 2^-149, of which every finite float is a whole multiple; that
// is why the remainder by it is 0.
constexpr float kTrueMin = std::numeric_limits<float>::denorm_min();
const float kNan = FloatFromBits(0x7fc00000);
// A NaN with the sign set and a payload, as a caller may pass one.
const float kOddNan = FloatFromBits(0xffc00123);

// Mat00 = `expression` of parameters a and b; the result's bits.
struct Operation {
  const char* name;
  const char* expression;
  float a;
  // Expressions with one operand do not read b, and their rows set it to 0.
  float b;
  // Kept as bits because comparing floats would take -0 for 0 and would find no NaN equal to
  // itself.
  uint32_t expected;
};

class OperationTest : public testing::TestWithParam<Operation> {};

TEST_P(OperationTest, GivesTheseBits) {
  const Operation& row = GetParam();
  const Program program =
      LoadScript(ScriptWithBody(std::string("Mat00 = ") + row.expression + ";"));
  // Element 0 is Mat00. In the first row 1.5 + 2.25 = 3.75, whose bits are 0x40700000.
  EXPECT_EQ(Bits(program.Evaluate(At(0, row.a, row.b))[0]), Bits(row.expected));
}

// Exact results worked out with the arithmetic of binary32; fmod's with exact
// rationals.
const Operation kOperations[] = {
    {"Add", "a + b", 1.5f, 2.25f, 0x40700000},
    {"AddNegativeZeros", "a + b", -0.0f, -0.0f, 0x80000000},
    {"AddOppositeZeros", "a + b", 0.0f, -0.0f, 0x00000000},
    {"AddOverflows", "a + b", kMax, kMax, 0x7f800000},
    {"AddInfinities", "a + b", kInf, -kInf, kQuietNan},
    {"AddNan", "a + b", kOddNan, 1, kQuietNan},
    {"Subtract", "a - b", 5, 3, 0x40000000},
    {"SubtractEqual", "a - b", 2, 2, 0x00000000},
    {"SubtractZeroFromNegativeZero", "a - b", -0.0f, 0.0f, 0x80000000},
    {"SubtractInfinities", "a - b", kInf, kInf, kQuietNan},
    {"Multiply", "a * b", 3, -2, 0xc0c00000},
    {"MultiplyNegativeZero", "a * b", -0.0f, 5, 0x80000000},
    {"MultiplyZeroByInfinity", "a * b", 0, kInf, kQuietNan},
    {"MultiplyToSubnormal", "a * b", 1e-20f, 1e-20f, 0x000116c2},
    {"MultiplyUnderflows", "a * b", 1e-30f, -1e-30f, 0x80000000},
    {"Divide", "a / b", 1, 3, 0x3eaaaaab},
    {"DivideByZero", "a / b", 1, 0, 0x7f800000},
    {"DivideNegativeByZero", "a / b", -1, 0, 0xff800000},
    {"DivideByNegativeZero", "a / b", 1, -0.0f, 0xff800000},
    {"DivideZeroByZero", "a / b", 0, 0, kQuietNan},  // ffc00000 on x86 hardware
    {"DivideInfinities", "a / b", kInf, kInf, kQuietNan},
    {"Modulo", "a % b", 5.5f, 2, 0x3fc00000},
    {"ModuloNegativeDividend", "a % b", -5.5f, 2, 0xbfc00000},
    {"ModuloNegativeDivisor", "a % b", 5.5f, -2, 0x3fc00000},
    {"ModuloExactNegative", "a % b", -4, 2, 0x80000000},
    {"ModuloExact", "a % b", 4, 2, 0x00000000},
    {"ModuloNegativeZero", "a % b", -0.0f, 5, 0x80000000},
    {"ModuloByZero", "a % b", 1, 0, kQuietNan},
    {"ModuloOfInfinity", "a % b", kInf, 2, kQuietNan},
    {"ModuloByInfinity", "a % b", 3, -kInf, 0x40400000},
    {"ModuloNan", "a % b", 3, kNan, kQuietNan},
    {"ModuloLarge", "a % b", 1e30f, 7, 0x3f800000},
    {"ModuloLargest", "a % b", kMax, 0.3f, 0x3e07b1a8},
    {"ModuloByTrueMin", "a % b", kMax, kTrueMin, 0x00000000},
    {"ModuloSubnormals", "a % b", FloatFromBits(0x800116c2), FloatFromBits(0x000002ca), 0x800002a4},
    {"ModuloInexactDecimals", "a % b", 0.1f, 0.03f, 0x3c23d70e},
    {"Negate", "-a", 2, 0, 0xc0000000},
    {"NegateZero", "-a", 0, 0, 0x80000000},
    {"NegateNegativeZero", "-a", -0.0f, 0, 0x00000000},
    {"NegateNan", "-a", kNan, 0, kQuietNan},  // the sign flips, then the NaN is replaced
    {"Move", "a", 0.1f, 0, 0x3dcccccd},
    {"MoveNan", "a", kOddNan, 0, kQuietNan},
    {"Less", "a < b", 1, 2, 0x3f800000},
    {"LessNot", "a < b", 2, 1, 0x00000000},
    {"LessZeros", "a < b", -0.0f, 0.0f, 0x00000000},
    {"LessInfinities", "a < b", -kInf, kInf, 0x3f800000},
    {"LessNanLeft", "a < b", kNan, 1, 0x00000000},
    {"LessNanRight", "a < b", 1, kNan, 0x00000000},
    {"Greater", "a > b", 2, 1, 0x3f800000},
    {"GreaterEqual", "a > b", 1, 1, 0x00000000},
    {"GreaterNanLeft", "a > b", kNan, 1, 0x00000000},
    {"GreaterNanRight", "a > b", 1, kOddNan, 0x00000000},
    {"Sin", "Sin(a)", 1, 0, 0x3f576aa4},
    {"SinNegativeZero", "Sin(a)", -0.0f, 0, 0x80000000},
    {"SinInfinity", "Sin(a)", kInf, 0, kQuietNan},
    {"SinNan", "Sin(a)", kOddNan, 0, kQuietNan},
    {"Cos", "Cos(a)", 0, 0, 0x3f800000},
    {"CosHalfPi", "Cos(a)", FloatFromBits(0x3fc90fdb), 0, 0xb33bbd2e},
    {"Tan", "Tan(a)", 1, 0, 0x3fc75923},
    {"TanNegativeZero", "Tan(a)", -0.0f, 0, 0x80000000},
    // sin(0.5) rounds to 0x3ef57744; its square rounds again.
    {"SqrSin", "SqrSin(a)", 0.5f, 0, 0x3e6b5d80},
    {"SqrCos", "SqrCos(a)", 0.5f, 0, 0x3f4528a0},
    {"SqrSinNegativeZero", "SqrSin(a)", -0.0f, 0, 0x00000000},
    {"SqrCosInfinity", "SqrCos(a)", -kInf, 0, kQuietNan},
    // 180 × 0x3c8efa35 (π/180 rounded) rounds to π rounded, 0x40490fdb.
    {"DegToRad", "DegToRad(a)", 180, 0, 0x40490fdb},
    {"DegToRadOne", "DegToRad(a)", 1, 0, 0x3c8efa35},
    {"DegToRadNegativeZero", "DegToRad(a)", -0.0f, 0, 0x80000000},
    {"DegToRadLargest", "DegToRad(a)", kMax, 0, 0x7c8efa34},
    {"DegToRadInfinity", "DegToRad(a)", -kInf, 0, 0xff800000},
};

// The rows pin rules that are easy to break. A remainder takes the sign of the dividend: -5.5 % 2
// is -1.5, but 5.5 % -2 is 1.5. A comparison gives 1 or 0, and 0 when either side is NaN. A NaN
// result has the one pattern kQuietNan, whatever sign or payload went in.
INSTANTIATE_TEST_SUITE_P(Operations, OperationTest, testing::ValuesIn(kOperations), CaseName());

constexpr char kIdentityRows[] = "1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1";

std::string Rows(const Matrix& matrix) {
  std::string text;
  for (size_t i = 0; i < matrix.size(); ++i) {
    // A slash goes before elements 4, 8 and 12, where a new row starts, and a space before the
    // others.
    if (i > 0) text += i % 4 == 0 ? " / " : " ";
    text += FormatFloat(matrix[i]);
  }
  return text;
}

TEST(EvaluationTest, StartsFromTheIdentity) {
  // Time and both parameters are set, yet with no statement to read them the matrix stays the
  // identity.
  EXPECT_EQ(Rows(LoadScript(ScriptWithBody("")).Evaluate(At(5, 1, 2))), kIdentityRows);
  // A single assignment changes its own element and leaves the other 15 at their starting values.
  EXPECT_EQ(Rows(LoadScript(ScriptWithBody("Mat30 = a;")).Evaluate(At(0, 7))),
            "1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 7 0 0 1");
}

TEST(EvaluationTest, MatrixIsRowMajor) {
  // Element i is row i / 4, column i % 4: Mat12 is 4 × 1 + 2 = 6 and is assigned 6. With 16
  // different values, any swap of rows and columns shows.
  const Program program = LoadScript(ScriptWithBody(
      "Mat00 = 0; Mat01 = 1; Mat02 = 2; Mat03 = 3; Mat10 = 4; Mat11 = 5; Mat12 = 6; Mat13 = 7;"
      "Mat20 = 8; Mat21 = 9; Mat22 = 10; Mat23 = 11; Mat30 = 12; Mat31 = 13; Mat32 = 14; Mat33 = "
      "15;"));
  EXPECT_EQ(Rows(program.Evaluate({})), "0 1 2 3 / 4 5 6 7 / 8 9 10 11 / 12 13 14 15");
}

TEST(EvaluationTest, ReadsEachInputFromItsRegister) {
  // The inputs are the numbers 1 to 11 in the order in which they are stored, so a register that
  // reads its neighbour shows as a wrong number. The last row is not assigned and stays that of
  // the identity.
  const Program program = LoadScript(
      "UserParams p0, p1, p2, p3, p4, p5; Input UV; Output TexCoord2; BeginScript\n"
      "Mat00 = p0; Mat01 = p1; Mat02 = p2; Mat03 = p3; Mat10 = p4; Mat11 = p5;\n"
      "Mat12 = Time; Mat13 = Elapsed; Mat20 = LevelOffsetX; Mat21 = LevelOffsetY;\n"
      "Mat22 = LevelOffsetZ; Mat23 = 0.25;\nEndScript\n");
  Inputs inputs;
  inputs.parameters = {1, 2, 3, 4, 5, 6};
  inputs.time = 7;
  inputs.elapsed = 8;
  inputs.levelOffset = {9, 10, 11};
  EXPECT_EQ(Rows(program.Evaluate(inputs)), "1 2 3 4 / 5 6 7 8 / 9 10 11 0.25 / 0 0 0 1");
  // Inputs the caller leaves alone read 0.
  EXPECT_EQ(Rows(program.Evaluate({})), "0 0 0 0 / 0 0 0 0 / 0 0 0 0.25 / 0 0 0 1");
}

TEST(EvaluationTest, StatementsSeeEarlierWrites) {
  const Program program =
      LoadScript(ScriptWithBody("Mat00 = 2; Mat01 = Mat00 * 3; Mat00 = Mat01 + Mat00;"));
  // Mat01 = 2 × 3 = 6, then Mat00 = 6 + 2 = 8. Reading the starting value 1 of Mat00 instead would
  // give 3 and 4.
  EXPECT_EQ(Rows(program.Evaluate({})), "8 6 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1");
}

TEST(EvaluationTest, NothingCarriesOverToTheNextEvaluation) {
  // The script changes both an element it reads and a parameter. If registers survived a round,
  // the second would give Mat00 = 3 and Mat01 = 20 in place of 2 and 10.
  const Program program = LoadScript(ScriptWithBody("Mat00 = Mat00 + 1; a = a * 2; Mat01 = a;"));
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Rows(program.Evaluate(At(0, 5))), "2 10 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1");
  }
}

TEST(EvaluationTest, AssigningTimeChangesItForTheRestOfThatEvaluation) {
  // Time reads 2, then 2 + 10 = 12, then 3. The last assignment stands inside a call whose result
  // is dropped, so it must take effect although nothing uses the sine.
  const Program program = LoadScript(
      ScriptWithBody("Mat00 = Time; Time = Time + 10; Mat01 = Time; Sin(Time = 3); Mat02 = Time;"));
  const Inputs inputs = At(2);
  EXPECT_EQ(Rows(program.Evaluate(inputs)), "2 12 3 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1");
  EXPECT_EQ(Rows(program.Evaluate(inputs)), "2 12 3 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1");
  // The script assigns to its own copy of Time, so the caller's inputs keep their value and the
  // second evaluation starts from 2 again.
  EXPECT_EQ(inputs.time, 2);
}

TEST(EvaluationTest, TraceRecordsOperandsAndResults) {
  // t1 = Time * a; Mat30 = t1; t1 = Sin(Time); t1 = t1 * 0.5; t1 = t1 + 0.5; Mat31 = t1.
  const Program program =
      LoadScript(ScriptWithBody("Mat30 = Time * a; Mat31 = Sin(Time) * 0.5 + 0.5;"));
  // An ASSERT, since the trace is sized by this count and elements 2 and 5 are read below.
  ASSERT_EQ(program.InstructionCount(), 6u);
  std::vector<TraceStep> trace(program.InstructionCount());
  // The caller provides the buffer, and it must have room for one step per instruction.
  const Matrix matrix = program.EvaluateTraced(At(2, 90), trace.data());
  // Tracing must not alter the result.
  EXPECT_EQ(matrix, program.Evaluate(At(2, 90)));
  std::vector<std::string> steps;
  for (const TraceStep& step : trace) {
    // An instruction with a single operand, a move or a call, shows 0 on the right. The opcodes
    // seen here are 0 for add, 2 for multiply, 5 for call and 7 for move.
    steps.push_back(std::to_string(step.opcode) + " " + FormatFloat(step.left) + " " +
                    FormatFloat(step.right) + " -> " + FormatFloat(step.result));
  }
  // sin(2) is 0x3f68c7b7.
  EXPECT_EQ(steps, (std::vector<std::string>{"2 2 90 -> 180", "7 180 0 -> 180",
                                             "5 2 0 -> 0.9092974", "2 0.9092974 0.5 -> 0.4546487",
                                             "0 0.4546487 0.5 -> 0.95464873",
                                             "7 0.95464873 0 -> 0.95464873"}));
  // In a call the field a holds the number of the function and not a register; the argument's
  // value is in left.
  EXPECT_EQ(trace[2].a, kFunctionSin);
  EXPECT_EQ(trace[5].dest, 29);  // Mat31
}

TEST(EvaluationTest, TraceShowsTheQuietNan) {
  const Program program = LoadScript(ScriptWithBody("Mat00 = -a;"));  // neg t1, a; move Mat00, t1
  std::vector<TraceStep> trace(program.InstructionCount());
  program.EvaluateTraced(At(0, kNan), trace.data());
  // Compared as bits, since a NaN is unequal even to itself. Negation flips the sign, so the
  // result also shows that the NaN is replaced before it is recorded, and the move then reads that
  // replaced value back from t1.
  EXPECT_EQ(Bits(trace[0].left), Bits(kQuietNan));
  EXPECT_EQ(Bits(trace[0].result), Bits(kQuietNan));
  EXPECT_EQ(Bits(trace[1].left), Bits(kQuietNan));
}

// One program, evaluated on many threads at once with inputs of their own,
// gives each thread what it gives alone.
TEST(EvaluationTest, ThreadsShareAProgram) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
  // Thread t turns by t × 90 degrees, so neighbouring threads expect different matrices. The
  // script also reads back Mat01 and Mat00, so if threads shared registers, one could pick up
  // another's values.
  const Program program = LoadScript(
      "UserParams Speed; Input UV; Output TexCoord2; BeginScript\n"
      "Mat00 = Cos(DegToRad(Time * Speed)); Mat01 = Sin(DegToRad(Time * Speed));\n"
      "Mat10 = -Mat01; Mat11 = Mat00;\nEndScript\n");
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::vector<Matrix> alone(kThreads);
  // The expected matrices are computed before any thread starts, so no other evaluation can
  // disturb them.
  for (int t = 0; t < kThreads; ++t) alone[t] = program.Evaluate(At(static_cast<float>(t), 90));
  // A thread counts in its own element, and the vector is never resized while they run, so no lock
  // is needed.
  std::vector<int> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing t. The rest is captured by
    // reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Comparing values is enough here: the angles are finite, so no element is NaN, which
        // would count as a mismatch every time.
        if (program.Evaluate(At(static_cast<float>(t), 90)) != alone[t]) ++mismatches[t];
      }
    });
  }
  // Joining must come before the counts are read, and before the vector is destroyed: destroying a
  // thread that is still joinable ends the process.
  for (std::thread& thread : threads) thread.join();
  // A vector of eight zeros, one for each thread; on failure the printed counts show which threads
  // differed.
  EXPECT_EQ(mismatches, std::vector<int>(kThreads));
}

}  // namespace
}  // namespace vetrasc
