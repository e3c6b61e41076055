/*
 * Checks that VerifyCompiledFile accepts the golden files and what the compiler writes, and
 * rejects files that break a rule of the format. Each malformed row starts from FileFields, whose
 * defaults describe the golden Speed script, changes it through a small function, and has Build
 * turn it into bytes. Because Build derives sizes and counts from the contents, a row can break
 * one rule while the rest of the file stays consistent. The later rows follow values through the
 * temporaries, where the order of instructions decides what is valid. The last suite compiles
 * short scripts and verifies the result.
 */
#include "format/compiled_file_verifier.h"

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;
using Code = std::vector<CompiledInstruction>;

constexpr uint8_t kSpeed = kFirstParamRegister;
constexpr uint8_t kHalf = kFirstConstantRegister;  // 0.5
// Matrix registers run row by row, four to a row, so row 3, column 0 lies 12 past Mat00: 16 + 12 =
// 28.
constexpr uint8_t kMat30 = kFirstMatrixRegister + 4 * 3 + 0;
constexpr uint8_t kMat31 = kFirstMatrixRegister + 4 * 3 + 1;
constexpr uint8_t kMat00 = kFirstMatrixRegister;

// The fields of a compiled file; the sizes follow from the contents unless
// a test sets them.
struct FileFields {
  uint16_t version = kFormatVersion;
  std::vector<std::string> params = {"Speed"};
  uint32_t input = static_cast<uint32_t>(InputSource::UV);
  uint32_t output = static_cast<uint32_t>(OutputForm::TexCoord2);
  uint32_t flags = kUsesTime | kUsesParams;
  std::vector<float> constants = {0.5f};
  // In script terms: Mat30 = Time * Speed, then Mat31 = Sin(Time) * 0.5 + 0.5. Both go through
  // temporary 1, which is free again once a move has read it.
  Code code = {
      {kOpMultiply, kRegisterTime, kSpeed, 1},
      {kOpMove, 1, 0, kMat30},
      {kOpCall, kFunctionSin, kRegisterTime, 1},
      {kOpMultiply, 1, kHalf, 1},
      {kOpAdd, 1, kHalf, 1},
      {kOpMove, 1, 0, kMat31},
  };
  // When set, these three are written in place of the derived number while the contents stay as
  // they are, so the file contradicts itself.
  std::optional<uint32_t> paramBlockSize;
  std::optional<uint32_t> constantCount;
  std::optional<uint32_t> codeSize;
  // Applied after everything else is written, `trailing` included; the size fields still describe
  // the uncut file.
  std::optional<size_t> truncateTo;
  Bytes trailing;
};

void PutU32(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes Build(const FileFields& fields) {
  Bytes bytes = {static_cast<uint8_t>(fields.version), static_cast<uint8_t>(fields.version >> 8)};
  // Starts at 1 for the count byte, which belongs to the block. Speed adds five letters and a NUL,
  // giving 7.
  uint32_t blockSize = 1;
  for (const std::string& name : fields.params) blockSize += static_cast<uint32_t>(name.size()) + 1;
  PutU32(bytes, fields.paramBlockSize.value_or(blockSize));
  bytes.push_back(static_cast<uint8_t>(fields.params.size()));
  for (const std::string& name : fields.params) {
    // The + 1 takes in the NUL that c_str() guarantees after the last character.
    bytes.insert(bytes.end(), name.c_str(), name.c_str() + name.size() + 1);
  }
  PutU32(bytes, fields.input);
  PutU32(bytes, fields.output);
  PutU32(bytes, fields.flags);
  PutU32(bytes, fields.constantCount.value_or(static_cast<uint32_t>(fields.constants.size())));
  for (const float constant : fields.constants) {
    uint32_t image;
    // Copies the float's bit pattern instead of converting its value: 0.5 is written as
    // 0x3F000000, where a cast to uint32_t would give 0.
    std::memcpy(&image, &constant, sizeof image);
    PutU32(bytes, image);
  }
  PutU32(bytes,
         fields.codeSize.value_or(static_cast<uint32_t>(fields.code.size() * kInstructionSize)));
  for (const CompiledInstruction& instruction : fields.code) {
    // The file order is opcode, a, b, dest, the same order in which the tests write their
    // instructions.
    bytes.insert(bytes.end(), {instruction.opcode, instruction.a, instruction.b, instruction.dest});
  }
  bytes.insert(bytes.end(), fields.trailing.begin(), fields.trailing.end());
  if (fields.truncateTo) bytes.resize(*fields.truncateTo);
  return bytes;
}

std::string Verify(const Bytes& bytes) {
  std::string error;
  if (VerifyCompiledFile(bytes.data(), bytes.size(), &error)) return "";
  // An empty result stands for success, so a failure that left no message needs a text of its own
  // to be noticed.
  return error.empty() ? "(failed without a message)" : error;
}

TEST(CompiledFileVerifierTest, AcceptsTheGoldenFiles) {
  EXPECT_EQ(Verify(kSpeedScriptFile), "");
  EXPECT_EQ(Verify(kElapsedScriptFile), "");
  // The malformed rows below each change one field of this file.
  EXPECT_EQ(Build(FileFields{}), kSpeedScriptFile);
}

// `change` is a plain function pointer, so the lambdas in the rows cannot capture anything.
// `error` is only a part of the message, which lets a row leave out the offset.
struct MalformedCase {
  const char* name;
  void (*change)(FileFields&);
  const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes, so it has to stay in the namespace of MalformedCase.
void PrintTo(const MalformedCase& row, std::ostream* out) {
  *out << row.name;
}

class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFileTest, IsRejected) {
  FileFields fields;
  GetParam().change(fields);
  std::string error;
  const Bytes bytes = Build(fields);
  EXPECT_FALSE(VerifyCompiledFile(bytes.data(), bytes.size(), &error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// One broken rule per row.
const MalformedCase kMalformedCases[] = {
    // Layout.
    {"Empty", [](FileFields& f) { f.truncateTo = 0; }, "file ends inside the version"},
    {"VersionTwo", [](FileFields& f) { f.version = 2; }, "version 2"},
    {"OverMaximumSize",  // valid code, but one instruction past the limit
     [](FileFields& f) {
       // (8192 - 37) / 4 is 2038 whole instructions. One more makes 2039, and 37 + 2039 * 4 = 8193
       // bytes, a single byte over the limit.
       f.code.assign((kMaxBytecodeSize - 37) / kInstructionSize + 1, {kOpMove, kHalf, 0, kMat00});
     },
     "exceeds 8192"},
    {"BlockSizeTooSmall", [](FileFields& f) { f.paramBlockSize = 6; }, "parameter block size 6"},
    {"BlockSizeTooLarge", [](FileFields& f) { f.paramBlockSize = 8; }, "parameter block size 8"},
    {"SevenParams", [](FileFields& f) { f.params = {"a", "b", "c", "d", "e", "f", "g"}; },
     "7 parameters"},
    {"NameWithoutNul", [](FileFields& f) { f.truncateTo = 12; }, "parameter name without a NUL"},
    {"EmptyName", [](FileFields& f) { f.params = {""}; }, "parameter name of 0 characters"},
    {"NameOverTokenLength",
     [](FileFields& f) { f.params = {std::string(kMaxTokenLength + 1, 'a')}; },
     "parameter name of 256 characters"},
    {"NameIsKeyword", [](FileFields& f) { f.params = {"uv"}; }, "no identifier"},
    {"NameIsSingleOperator", [](FileFields& f) { f.params = {"+"}; }, "no identifier"},
    {"NameStartsWithDigit", [](FileFields& f) { f.params = {"2x"}; }, "no identifier"},
    {"NameHoldsSymbol", [](FileFields& f) { f.params = {"my_var"}; }, "no identifier"},
    {"NameRepeated",
     [](FileFields& f) {
       // Both names are valid identifiers and Build raises the block size to 13, which leaves the
       // repetition as the fault.
       f.params = {"Speed", "Speed"};
     },
     "repeated"},
    {"InputSeven", [](FileFields& f) { f.input = 7; }, "input source 7"},
    {"OutputFour", [](FileFields& f) { f.output = 4; }, "output form 4"},
    {"UnknownFlag", [](FileFields& f) { f.flags |= 4; }, "unknown flag bits"},
    {"ConstantCountOver32",
     [](FileFields& f) {
       f.constants.clear();
       // The <= gives 33 values, 0 to 32. They differ from each other, so the rule against
       // repeated constants is not broken as well.
       for (uint32_t i = 0; i <= kMaxConstants; ++i) f.constants.push_back(static_cast<float>(i));
     },
     "33 constants"},
    {"ConstantCountPastEnd", [](FileFields& f) { f.constantCount = 30; }, "constant pool"},
    {"NegativeConstant", [](FileFields& f) { f.constants = {-0.5f}; }, "negative or NaN"},
    {"NaNConstant", [](FileFields& f) { f.constants = {std::numeric_limits<float>::quiet_NaN()}; },
     "negative or NaN"},
    {"RepeatedConstant",
     [](FileFields& f) {
       f.constants = {0.5f, 0.5f};
     },
     "constant 1 repeated"},
    {"CodeSizeNotMultipleOfFour", [](FileFields& f) { f.codeSize = 23; }, "no multiple of 4"},
    {"CodeSizeShort", [](FileFields& f) { f.codeSize = 20; }, "but 24 bytes follow"},
    {"BytesAfterCode",
     [](FileFields& f) {
       // Four bytes would make a whole instruction, so divisibility by 4 cannot reveal them; only
       // the comparison with the stored code size of 24 does.
       f.trailing = {0, 0, 0, 0};
     },
     "but 28 bytes follow"},
    {"TruncatedCode", [](FileFields& f) { f.truncateTo = 57; }, "but 20 bytes follow"},
    // Instruction fields.
    {"OpcodeTen", [](FileFields& f) { f.code[0].opcode = kOpcodeCount; }, "unknown opcode"},
    {"AddIntoMatrix", [](FileFields& f) { f.code[4].dest = kMat00; }, "writes no temporary"},
    {"MoveIntoConstant", [](FileFields& f) { f.code[1].dest = kHalf; },
     "moves into no named register"},
    {"MoveIntoTemporary", [](FileFields& f) { f.code[1].dest = 2; },
     "moves into no named register"},
    {"MoveIntoUndeclaredParam", [](FileFields& f) { f.code[1].dest = kSpeed + 1; },
     "moves into no named register"},
    {"MoveWithB", [](FileFields& f) { f.code[1].b = 1; }, "b is not 0"},
    {"NegateWithB",
     [](FileFields& f) {
       // Takes the place of the call and also writes temporary 1, so the instructions after it
       // still find their operand. b names a readable register, which leaves its not being 0 as
       // the fault.
       f.code[2] = {kOpNegate, kRegisterTime, kRegisterTime, 1};
     },
     "b is not 0"},
    {"UnknownFunction", [](FileFields& f) { f.code[2].a = kFunctionCount; }, "unknown function"},
    {"ReadsMissingConstant", [](FileFields& f) { f.code[3].b = kHalf + 1; }, "register 41"},
    {"ReadsPastLevelOffsets", [](FileFields& f) { f.code[3].b = kRegisterLevelOffsetZ + 1; },
     "register 75"},
    {"ReadsUndeclaredParam", [](FileFields& f) { f.code[0].b = kSpeed + 1; }, "register 33"},
    // Flags.
    {"TimeWithoutFlag", [](FileFields& f) { f.flags = kUsesParams; }, "without the UsesTime flag"},
    {"ParamWithoutFlag", [](FileFields& f) { f.flags = kUsesTime; }, "without the UsesParams flag"},
    {"ParamWithoutFlagAfterOtherMove",  // an earlier move into Mat31 does not stand for Speed
     [](FileFields& f) {
       f.flags = kUsesTime;
       // The new move runs before Speed is read, so a check satisfied by just any earlier move
       // would let this file pass.
       f.code.insert(f.code.begin(), {kOpMove, kHalf, 0, kMat31});
     },
     "without the UsesParams flag"},
    // Temporaries.
    {"ReadBeforeWrite",  // Mat30 = t1 with nothing in t1
     [](FileFields& f) { f.code.erase(f.code.begin()); }, "reads temporary 1 before any write"},
    {"ReadTwice",  // Mat30 = t1 twice
     [](FileFields& f) {
       // Goes in right after the move into Mat30. That move has used up temporary 1, and nothing
       // has written it again by then.
       f.code.insert(f.code.begin() + 2, {kOpMove, 1, 0, kMat31});
     },
     "whose value was used already"},
    {"LeftOperandElsewhere",  // t1 = Sin(Time); t2 = t1 * 0.5
     [](FileFields& f) { f.code[3].dest = 2; }, "reads temporary 1 where the operand cannot be"},
    {"RightOperandElsewhere",  // t1 = 0.5 * t1
     [](FileFields& f) {
       // In the golden code the left operand of t1 = t1 * 0.5 shares the destination's temporary.
       // The same temporary on the right breaks the placement rule.
       f.code[3] = {kOpMultiply, kHalf, 1, 1};
     },
     "reads temporary 1 where the operand cannot be"},
    {"CallArgumentElsewhere",  // t1 = Sin(t1)
     [](FileFields& f) {
       // For a call, a holds the function and b the argument register. Unlike a left operand, the
       // argument may not lie in the destination's own temporary.
       f.code.insert(f.code.begin() + 3, {kOpCall, kFunctionSin, 1, 1});
     },
     "reads temporary 1 where the operand cannot be"},
    {"MoveFromTemporaryZero",
     [](FileFields& f) {
       // Write and move are switched to temporary 0 together, so it holds a value when the move
       // reads it and the move itself is what gets rejected.
       f.code[0].dest = 0;
       f.code[1].a = 0;
     },
     "moves from temporary 0"},
    {"LostValue",  // t2 = Time * Speed is never used before t1 is written
     [](FileFields& f) {
       f.code[0].dest = 2;
       // The move has to go too: it would read temporary 1 before any write and fail for that
       // reason first.
       f.code.erase(f.code.begin() + 1);
     },
     "loses the unused value in temporary 2"},
    {"UnusedAtEnd",  // the last move is gone, t1 stays unused
     [](FileFields& f) { f.code.pop_back(); }, "the value in temporary 1 is never used"},
};

INSTANTIATE_TEST_SUITE_P(Rows, MalformedFileTest, ::testing::ValuesIn(kMalformedCases), CaseName());

// b = a + (a + (... + (a + a)...)) with `levels` additions.
std::string NestedOnTheRight(int levels) {
  std::string expression = "a";
  // Two levels give b = a + (a + (a)). Nesting on the right leaves each outer addition waiting for
  // the inner one, which uses up temporaries; nesting on the left would not.
  for (int i = 0; i < levels; ++i) expression = "a + (" + expression + ")";
  return "b = " + expression + ";";
}

// The rules hold for everything the compiler writes, in the corners of the
// allocation scheme too.
class CompilerOutputTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CompilerOutputTest, PassesVerification) {
  const std::string text = "UserParams a, b, c; Input UV; Output TexCoord2; BeginScript\n" +
                           GetParam() + "\nEndScript\n";
  const CompileResult result = Compile(text);
  // Stops here if the script does not compile, as there would be no compiler output to judge. The
  // message shows the whole script, header included.
  ASSERT_TRUE(result.succeeded) << text;
  std::string error;
  EXPECT_TRUE(VerifyCompiledFile(result.bytes.data(), result.bytes.size(), &error)) << error;
}

// The last script reaches temporary 15. Register 16 is already Mat00, so this is the highest
// temporary there is.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CompilerOutputTest,
    ::testing::Values(
        "",                                      // no code at all
        "Time; 2; a;",                           // flags and a constant, no code
        "a = b + (c + (a + (b + c)));",          // right nesting: t1 to t4
        "Sin(Time); Cos(Elapsed) * a;",          // bare expressions both use t0
        "Sin(a = 2); ((Elapsed = 3) * 2);",      // targets read back: flags 0
        "a = -b * -(c + 1); Mat33 = -Sin(-a);",  // negation shares its operand's temporary
        // Assignments as operands; the last leaves its group open, as the
        // parser allows before an assignment statement.
        "Sin(a = 2); ((b = 3 * c) + a); c = Sin(Sin(b = a);",
        "b = (a = 2 * c;\n c = b;",  // the move reads t2, one below the inner assignment
        "LevelOffsetX = a < b > c % 2 / Time - 1;",  // every binary operator
        NestedOnTheRight(15)));                      // the deepest: temporary 15

}  // namespace
}  // namespace vetrasc
