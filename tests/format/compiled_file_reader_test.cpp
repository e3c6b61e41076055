/*
 * Checks how ReadCompiledFile takes a compiled script's bytes apart: the values and offsets it
 * finds in two golden files, and the reason and offset it gives for damaged ones. The tests go
 * through ReadProblem, which folds the outcome into one string. Damage is made by cutting the
 * 61-byte golden file short, patching a field or adding a tail, so the expected offsets follow
 * from that file's layout.
 */
#include "format/compiled_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/compiled_format.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"

namespace vetrasc {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads `bytes` and returns "reason at offset N", or "" when it read whole.
std::string ReadProblem(const Bytes& bytes, CompiledFile& file) {
  FileProblem problem;
  if (ReadCompiledFile(bytes, file, &problem)) return "";
  return problem.reason + " at offset " + std::to_string(problem.offset);
}

// For tests that need only the outcome; the fields that were read are dropped on return.
std::string ReadProblem(const Bytes& bytes) {
  CompiledFile file;
  return ReadProblem(bytes, file);
}

TEST(CompiledFileReaderTest, ReadsEveryFieldOfTheGoldenFile) {
  CompiledFile file;
  ASSERT_EQ(ReadProblem(kSpeedScriptFile, file), "");
  EXPECT_EQ(file.size, 61u);
  EXPECT_EQ(file.version, 1);
  // The count byte, the five letters of Speed and their NUL make 7, so the block covers offsets 6
  // to 12 and the input source starts at 13.
  EXPECT_EQ(file.paramBlockSize, 7u);
  EXPECT_EQ(file.paramCount, 1);
  ASSERT_EQ(file.params.size(), 1u);
  EXPECT_EQ(file.params[0].name, "Speed");
  EXPECT_EQ(file.params[0].offset, 7u);
  EXPECT_EQ(file.inputSourceOffset, 13u);
  EXPECT_EQ(file.inputSource, static_cast<uint32_t>(InputSource::UV));
  EXPECT_EQ(file.outputForm, static_cast<uint32_t>(OutputForm::TexCoord2));
  EXPECT_EQ(file.flags, kUsesTime | kUsesParams);
  EXPECT_EQ(file.constantCount, 1u);
  EXPECT_EQ(file.constantsOffset, 29u);
  ASSERT_EQ(file.constantBits, std::vector<uint32_t>{0x3F000000});
  EXPECT_EQ(file.Constant(0), 0.5f);
  EXPECT_EQ(file.codeSize, 24u);
  EXPECT_EQ(file.codeOffset, 37u);
  const std::vector<CompiledInstruction> code = {
      {kOpMultiply, kRegisterTime, kFirstParamRegister, 1},
      {kOpMove, 1, 0, 28},
      {kOpCall, kFunctionSin, kRegisterTime, 1},
      {kOpMultiply, 1, 40, 1},
      {kOpAdd, 1, 40, 1},
      {kOpMove, 1, 0, 29}};
  EXPECT_EQ(file.code, code);
  // Instructions take four bytes each: 37 + 5 * 4 = 57.
  EXPECT_EQ(file.InstructionOffset(5), 57u);
}

TEST(CompiledFileReaderTest, EmptyParameterBlock) {
  CompiledFile file;
  ASSERT_EQ(ReadProblem(kElapsedScriptFile, file), "");
  EXPECT_EQ(file.paramCount, 0);
  EXPECT_TRUE(file.params.empty());
  EXPECT_EQ(file.inputSourceOffset, 7u);
  EXPECT_EQ(file.code.size(), 1u);
}

// The golden file cut short at every length stops in the field the cut falls
// in, at that field's offset, and keeps the fields before it.
TEST(CompiledFileReaderTest, TruncatedAtEveryLength) {
  // Parameter names have no entry, because a cut among them gives a different message; lengths 7
  // to 12 have their own branch below.
  struct Field {
    size_t start;
    const char* name;
  };
  const Field fields[] = {
      {0, "version"},         {2, "parameter block size"}, {6, "parameter count"},
      {13, "input source"},   {17, "output form"},         {21, "flags"},
      {25, "constant count"}, {29, "constant pool"},       {33, "code size"}};
  for (size_t length = 0; length < kSpeedScriptFile.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    const Bytes bytes(kSpeedScriptFile.begin(), kSpeedScriptFile.begin() + length);
    CompiledFile file;
    const std::string problem = ReadProblem(bytes, file);
    // From 37 bytes on the header is whole, so the cut shows as a code size that does not match.
    // At length 47, 10 bytes follow and two whole instructions are kept.
    if (length >= 37) {
      EXPECT_EQ(problem,
                "code size 24, but " + std::to_string(length - 37) + " bytes follow at offset 33");
      EXPECT_EQ(file.code.size(), (length - 37) / 4);  // the whole instructions
    } else if (length >= 7 && length < 13) {
      EXPECT_EQ(problem, "parameter name without a NUL at offset 7");
    } else {
      // Walks to the last field that starts at or before the cut: length 30 stops at the constant
      // pool, since the next start, 33, is larger. The bound is tested first so that field[1]
      // stays inside the array.
      const Field* field = fields;
      while (field + 1 < std::end(fields) && field[1].start <= length) ++field;
      EXPECT_EQ(problem, std::string("file ends inside the ") + field->name + " at offset " +
                             std::to_string(field->start));
    }
    // A field has its value once its last byte is there. The code size keeps its value even where
    // it is the field being reported.
    EXPECT_EQ(file.version.has_value(), length >= 2);
    EXPECT_EQ(file.flags.has_value(), length >= 25);
    EXPECT_EQ(file.codeSize.has_value(), length >= 37);
  }
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  const char* problem;
};

// The golden file with `size` bytes at `offset` replaced by `value`.
Bytes Patched(size_t offset, uint32_t value, size_t size = 4) {
  Bytes bytes = kSpeedScriptFile;
  // Low byte first, as the file stores its integers. `size` has to match the field: the default of
  // 4 on the one-byte parameter count would overwrite the start of the name.
  for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

Bytes WithTail(Bytes bytes, size_t count) {
  bytes.resize(bytes.size() + count);
  return bytes;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFileTest, StopsWithItsReason) {
  EXPECT_EQ(ReadProblem(GetParam().bytes), GetParam().problem);
}

// A count of 30 constants passes the limit of 32, but only 32 bytes follow offset 29: eight
// constants are whole and the ninth fails at 61. 0xFFFFFFFC is a multiple of 4, so it reaches the
// comparison with the bytes that follow; added to 37 in 32 bits it would wrap to 33.
const DamagedCase kDamagedCases[] = {
    {"VersionTwo", Patched(0, 2, 2), "version 2, expected 1 at offset 0"},
    {"SevenParams", Patched(6, 7, 1), "7 parameters, more than 6 at offset 6"},
    // With a count of two the second name runs into the rest of the file.
    {"CountPastTheNames", Patched(6, 2, 1), "parameter block size 7, the names take 9 at offset 2"},
    {"BlockSizeTooLarge", Patched(2, 8), "parameter block size 8, the names take 7 at offset 2"},
    {"ThirtyThreeConstants", Patched(25, 33), "33 constants, more than 32 at offset 25"},
    {"ConstantsPastTheEnd", Patched(25, 30), "file ends inside the constant pool at offset 61"},
    {"CodeSizeNotMultipleOfFour", Patched(33, 23), "code size 23 is no multiple of 4 at offset 33"},
    {"CodeSizeShort", Patched(33, 20), "code size 20, but 24 bytes follow at offset 33"},
    {"CodeSizeHuge", Patched(33, 0xFFFFFFFC),
     "code size 4294967292, but 24 bytes follow at offset 33"},
    {"BytesAfterTheCode", WithTail(kSpeedScriptFile, 4),
     "code size 24, but 28 bytes follow at offset 33"},
    {"OneByteOverTheLimit", WithTail(kSpeedScriptFile, kMaxBytecodeSize + 1 - 61),
     "file of 8193 bytes exceeds 8192 at offset 8192"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DamagedFileTest, ::testing::ValuesIn(kDamagedCases), CaseName());

// Values out of range are the verifier's to judge: the layout still reads.
TEST(CompiledFileReaderTest, ReadsFieldValuesOutOfRange) {
  Bytes bytes = Patched(13, 99);  // input source
  bytes[37] = 200;                // opcode
  bytes[38] = 255;                // operand
  CompiledFile file;
  EXPECT_EQ(ReadProblem(bytes, file), "");
  EXPECT_EQ(file.inputSource, 99u);
  EXPECT_EQ(file.code[0], (CompiledInstruction{200, 255, kFirstParamRegister, 1}));
}

TEST(CompiledFileReaderTest, ReadingAgainStartsAfresh) {
  CompiledFile file;
  ASSERT_EQ(ReadProblem(kSpeedScriptFile, file), "");
  // These two bytes are a valid version and nothing more, so a parameter or instruction found
  // afterwards could only be left from the first read.
  EXPECT_NE(ReadProblem(Bytes{1, 0}, file), "");
  EXPECT_TRUE(file.params.empty());
  EXPECT_TRUE(file.code.empty());
  EXPECT_FALSE(file.codeSize.has_value());
}

}  // namespace
}  // namespace vetrasc
