/*
 * Compares the text listing of compiled files with exact expected output, from whole example
 * scripts down to single instructions. FormatListing is given bytes alone or bytes with the script
 * and its compilation; in the second form, statements appear above the code they produced.
 * FormatListingWith takes such statements ready-made, and ListStatements derives them from the
 * spans of a script, so placing them and counting their lines are tested apart. Damaged and
 * out-of-range files are covered as well: the listing shows what could be read and ends with the
 * reason.
 */
#include "vetrasc/listing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "format/compiled_format.h"
#include "format/lister.h"
#include "tests/support/file_contents.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

using Bytes = std::vector<uint8_t>;

std::string ReadText(const std::filesystem::path& path) {
  // A file without contents to return comes back as "", so callers have to check for that where it
  // matters.
  return FileContents(path).value_or("");
}

// Each example's listing is kept beside the other golden files.
TEST(ListingTest, ExamplesMatchTheirGoldenListings) {
  for (const char* example : {"projector", "rotate", "water"}) {
    SCOPED_TRACE(example);
    const std::filesystem::path script = std::filesystem::path(VETRASC_EXAMPLES_DIR) / example;
    const CompileResult compiled = Compile(ReadText(script.string() + ".txt"));
    ASSERT_TRUE(compiled.succeeded);
    const std::string expected =
        ReadText(std::filesystem::path(VETRASC_GOLDEN_DIR) / (std::string(example) + ".listing"));
    // Without this, a golden listing that could not be read would show up only as a long text
    // difference against "".
    ASSERT_FALSE(expected.empty());
    // The title is part of the listing's first line, so it has to be the same name the golden
    // listing was made with.
    EXPECT_EQ(FormatListing(std::string(example) + ".kvb", compiled.bytes), expected);
  }
}

TEST(ListingTest, FileWithoutParametersOrConstants) {
  // The code starts at 27: version 2, block size 4, count 1, three header fields 12, constant
  // count 4 and code size 4. With one instruction the file has 31 bytes.
  EXPECT_EQ(FormatListing("elapsed.kvb", kElapsedScriptFile),
            "elapsed.kvb: compiled script, version 1, 31 bytes\n"
            "  parameters  none\n"
            "  input       CSNormal\n"
            "  output      TexCoord4Proj\n"
            "  flags       time\n"
            "  constants   none\n"
            "  code        1 instruction, 4 bytes\n"
            "    0027  07 27 00 10  move  Mat00, Elapsed\n");
}

// Values no compiler writes are shown as they are, the first broken rule
// ends the listing, and a name cannot send control sequences to the terminal.
TEST(ListingTest, ValuesOutOfRange) {
  Bytes bytes = kSpeedScriptFile;
  bytes[7] = 0x1B;   // "\x1Bpeed"
  bytes[13] = 7;     // input source
  bytes[17] = 4;     // output form
  // 0x0B is 1 + 2 + 8. The two known bits are listed by name and the remainder as 0x8.
  bytes[21] = 0x0B;  // flags: time, params and bit 3
  bytes[37] = 10;    // opcode
  // Several values are wrong, yet the layout still reads, so all six instructions are listed. The
  // last line reports just the name at offset 7, the first of the changed bytes.
  EXPECT_EQ(FormatListing("odd.kvb", bytes),
            "odd.kvb: compiled script, version 1, 61 bytes\n"
            "  parameters  \\x1Bpeed (r32)\n"
            "  input       7 (unknown)\n"
            "  output      4 (unknown)\n"
            "  flags       time, params, 0x8\n"
            "  constants   c0 = 0.5 (r40)\n"
            "  code        6 instructions, 24 bytes\n"
            "    0037  0a 26 20 01  unknown opcode 10\n"
            "    0041  07 01 00 1c  move  Mat30, t1\n"
            "    0045  05 00 26 01  call  t1, Sin(Time)\n"
            "    0049  02 01 28 01  mul   t1, t1, c0\n"
            "    0053  00 01 28 01  add   t1, t1, c0\n"
            "    0057  07 01 00 1d  move  Mat31, t1\n"
            "  invalid     parameter name is no identifier at offset 7\n");
}

// A damaged file is listed up to where reading stopped, then the reason.
TEST(ListingTest, StopsWhereReadingStops) {
  // Two bytes less leave 22 of code: five whole instructions and half of a sixth, which is not
  // listed. The code line still gives the 24 bytes the file declares.
  EXPECT_EQ(FormatListing("cut.kvb", Bytes(kSpeedScriptFile.begin(), kSpeedScriptFile.end() - 2)),
            "cut.kvb: compiled script, version 1, 59 bytes\n"
            "  parameters  Speed (r32)\n"
            "  input       UV\n"
            "  output      TexCoord2\n"
            "  flags       time, params\n"
            "  constants   c0 = 0.5 (r40)\n"
            "  code        5 instructions, 24 bytes\n"
            "    0037  02 26 20 01  mul   t1, Time, Speed\n"
            "    0041  07 01 00 1c  move  Mat30, t1\n"
            "    0045  05 00 26 01  call  t1, Sin(Time)\n"
            "    0049  02 01 28 01  mul   t1, t1, c0\n"
            "    0053  00 01 28 01  add   t1, t1, c0\n"
            "  invalid     code size 24, but 22 bytes follow at offset 33\n");
  // With no version to read, the first line leaves it out.
  EXPECT_EQ(FormatListing("empty.kvb", Bytes{}),
            "empty.kvb: compiled script, 0 bytes\n"
            "  invalid     file ends inside the version at offset 0\n");
  EXPECT_EQ(FormatListing("", nullptr, 0),  // untitled
            "compiled script, 0 bytes\n"
            "  invalid     file ends inside the version at offset 0\n");
  // The block size claims 9 and the count one parameter, but a and b run to the end of the file
  // without a NUL. As the name is not complete, there is no parameters line.
  EXPECT_EQ(FormatListing("one.kvb", Bytes{1, 0, 9, 0, 0, 0, 1, 'a', 'b'}),
            "one.kvb: compiled script, version 1, 9 bytes\n"
            "  invalid     parameter name without a NUL at offset 7\n");
}

TEST(ListingTest, RegistersAndOperands) {
  // Register names depend on the file: with one parameter, 32 is Speed while 33 falls back to r33;
  // with one constant, 40 is c0 and 41 is r41.
  CompiledFile file;  // Speed and one constant
  ASSERT_TRUE(ReadCompiledFile(kSpeedScriptFile, file, nullptr));
  // Rows hold opcode, a, b, dest, while the text puts the destination first. For a call, a picks
  // the function and b is the argument. Negation shows only a, so the 9 in b does not appear.
  // Matrix names follow from the number: 23 is 16 + 4 * 1 + 3, hence Mat13.
  const struct {
    CompiledInstruction instruction;
    const char* text;
  } rows[] = {
      {{kOpAdd, 16, 31, 0}, "add   t0, Mat00, Mat33"},
      {{kOpSubtract, 32, 33, 15}, "sub   t15, Speed, r33"},  // 33: no parameter declared
      {{kOpMultiply, 40, 41, 1}, "mul   t1, c0, r41"},       // 41: no constant pooled
      {{kOpDivide, 38, 39, 2}, "div   t2, Time, Elapsed"},
      {{kOpModulo, 72, 74, 3}, "mod   t3, LevelOffsetX, LevelOffsetZ"},
      {{kOpCall, kFunctionDegToRad, 75, 1}, "call  t1, DegToRad(r75)"},
      {{kOpCall, kFunctionCount, 1, 1}, "call  t1, function6(t1)"},
      {{kOpNegate, 73, 9, 1}, "neg   t1, LevelOffsetY"},
      {{kOpMove, 1, 0, 39}, "move  Elapsed, t1"},
      {{kOpLess, 255, 23, 4}, "lt    t4, r255, Mat13"},
      {{kOpGreater, 2, 3, 200}, "gt    r200, t2, t3"},
      {{255, 0, 0, 0}, "unknown opcode 255"},
  };
  for (const auto& row : rows) EXPECT_EQ(InstructionText(file, row.instruction), row.text);
}

// Statements stand above their instructions, also those without code; a
// statement over several lines shows each; code no statement claims is
// listed where it stands.
TEST(ListingTest, StatementsAboveTheirInstructions) {
  const std::vector<ListedStatement> statements = {
      {4, "Time;", 0, 0},
      {5, "Mat30 = Time\r\n  * Speed;", 0, 2},
      {8, "Mat31 = Sin(Time) * 0.5 + 0.5;", 3, 3},
  };
  const std::string listing = FormatListingWith("speed.kvb", kSpeedScriptFile, statements);
  // Drops the header part, which other tests cover, and keeps everything from the code line on.
  const std::string code = listing.substr(listing.find("  code"));
  EXPECT_EQ(code,
            "  code        6 instructions, 24 bytes\n"
            "  line 4      Time;\n"
            "  line 5      Mat30 = Time\n"
            "  line 6        * Speed;\n"
            "    0037  02 26 20 01  mul   t1, Time, Speed\n"
            "    0041  07 01 00 1c  move  Mat30, t1\n"
            "    0045  05 00 26 01  call  t1, Sin(Time)\n"
            "  line 8      Mat31 = Sin(Time) * 0.5 + 0.5;\n"
            "    0049  02 01 28 01  mul   t1, t1, c0\n"
            "    0053  00 01 28 01  add   t1, t1, c0\n"
            "    0057  07 01 00 1d  move  Mat31, t1\n");
}

// The script's own source map, with lines counted from 0 and a script with
// carriage returns; a compilation of other bytes adds no statements.
TEST(ListingTest, ListingWithTheScript) {
  const std::string script = WithCrLf(kSpeedScript);
  const CompileResult compiled = Compile(script);
  ASSERT_TRUE(compiled.succeeded);
  const std::string listing = FormatListing("speed.kvb", compiled.bytes, script, compiled);
  // The expected text has bare line feeds although the script has carriage returns, so one left
  // over from a statement would make the search fail.
  EXPECT_NE(listing.find("  code        6 instructions, 24 bytes\n"
                         "  line 4      Mat30 = Time * Speed;\n"
                         "    0037  02 26 20 01  mul   t1, Time, Speed\n"
                         "    0041  07 01 00 1c  move  Mat30, t1\n"
                         "  line 5      Mat31 = Sin(Time) * 0.5 + 0.5;\n"),
            std::string::npos)
      << listing;
  const CompileResult other = Compile(kElapsedScript);
  // The bytes come from one script and the compilation from another. Their statements would stand
  // above the wrong instructions, so the listing has to equal the one made from bytes alone.
  EXPECT_EQ(FormatListing("speed.kvb", compiled.bytes, kElapsedScript, other),
            FormatListing("speed.kvb", compiled.bytes));
}

// A statement that emits no code still stands in the listing.
TEST(ListingTest, StatementWithoutCode) {
  const std::string script =
      "UserParams; Input UV; Output TexCoord2; BeginScript\nTime;\nMat00 = 1;\nEndScript\n";
  const CompileResult compiled = Compile(script);
  ASSERT_TRUE(compiled.succeeded);
  const std::string listing = FormatListing("time.kvb", compiled.bytes, script, compiled);
  EXPECT_NE(listing.find("  code        1 instruction, 4 bytes\n"
                         "  line 1      Time;\n"
                         "  line 2      Mat00 = 1;\n"
                         "    0031  07 28 00 10  move  Mat00, c0\n"),
            std::string::npos)
      << listing;
}

// Lines are counted across statements that span several, and statements
// without code keep their place.
TEST(ListingTest, StatementLines) {
  const std::string script = "a;\n\nb =\n 1; c;d = 2;";
  // Each span gives offset, length, first instruction and instruction count. The second covers
  // characters 4 to 10, line break included.
  const std::vector<StatementSpan> spans = {
      {0, 2, 0, 0}, {4, 7, 0, 1}, {12, 2, 1, 0}, {14, 6, 1, 1}};
  const std::vector<ListedStatement> statements = ListStatements(script, spans);
  // Has to stop the test on a mismatch, since the lines below index up to element 3.
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0].line, 0);
  EXPECT_EQ(statements[1].line, 2);
  EXPECT_EQ(statements[1].text, "b =\n 1;");
  EXPECT_EQ(statements[2].line, 3);
  EXPECT_EQ(statements[2].text, "c;");
  EXPECT_EQ(statements[3].line, 3);
  // c emits nothing, so d starts at the same instruction index, 1.
  EXPECT_EQ(statements[3].firstInstruction, 1u);
}

}  // namespace
}  // namespace vetrasc
