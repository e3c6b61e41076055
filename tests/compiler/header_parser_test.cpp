/*
 * Compiles small scripts and checks how the sections around the statements are read, from the
 * parameter list to EndScript. Faulty scripts sit in tables that pair a text with the messages
 * expected for it, and each row is handed to ExpectDiagnostics. Valid scripts go through
 * CompileText; once its ok flag is asserted, the compiled bytes are compared, either against a
 * literal block, as a 32-bit field at a fixed offset, or with the bytes of another script. Line
 * numbers in the messages count from 0.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "format/compiled_format.h"
#include "tests/support/compile_helper.h"

namespace vetrasc {
namespace {

// Everything after the parameter list, for scripts that vary only that list.
constexpr char kAfterParams[] = " Input UV; Output TexCoord2; BeginScript EndScript";

// Shared by the rows that break the syntax of the list. A seventh name and a repeated name have
// messages of their own, since the list is well formed up to that point.
constexpr char kParamSyntax[] =
    "Line 0: Invalid syntax in parameter list: Proper format: ParamList Var1, Var2, ...;";

TEST(HeaderParserTest, FaultyScriptStructure) {
  // A complete but empty parameter list. Rows that start with it get past the first section, so
  // the message they expect comes from the text that follows.
  const std::string params = "UserParams; ";
  const DiagnosticRow rows[] = {
      {"empty text", "", {"Line 0: Expected token ParamList"}},
      {"comments only, reported after them", "# a\n# b\n", {"Line 2: Expected token ParamList"}},
      {"ParamList is no keyword",
       "ParamList a;" + std::string(kAfterParams),
       {"Line 0: Expected token ParamList"}},
      {"no parameter list", "Input UV; Output TexCoord2;", {"Line 0: Expected token ParamList"}},
      {"comma before the first name",
       "UserParams , a;" + std::string(kAfterParams),
       {kParamSyntax}},
      {"two commas in a row", "UserParams a,,b;" + std::string(kAfterParams), {kParamSyntax}},
      {"keyword as a name, any case", "UserParams uv;" + std::string(kAfterParams), {kParamSyntax}},
      {"section keyword as a name", "UserParams a INPUT;", {kParamSyntax}},
      {"number as a name", "UserParams 1a;", {kParamSyntax}},
      {"operator in the list", "UserParams a + b;", {kParamSyntax}},
      {"seven names, reported at the seventh",
       "UserParams a, b, c, d, e, f,\n g;" + std::string(kAfterParams),
       {"Line 1: Too many user parameters are specified"}},
      {"a name declared twice",
       "UserParams a, b,\n a;" + std::string(kAfterParams),
       {"Line 1: Two parameters have the same name"}},
      {"Output before Input",
       params + "Output TexCoord2; Input UV; BeginScript EndScript",
       {"Line 0: Expected token Input"}},
      {"output form as input", params + "Input TexCoord2;", {"Line 0: Invalid input type"}},
      {"input source as output", params + "Input UV; Output UV;", {"Line 0: Invalid input type"}},
      {"missing input semicolon",
       params + "Input UV\nOutput TexCoord2;",
       {"Line 1: Expected semicolon at the end of the input type"}},
      {"missing output semicolon, reported at the next token",
       params + "Input UV;\nOutput TexCoord2\n\nBeginScript EndScript",
       {"Line 3: Expected semicolon at the end of the output type"}},
      {"no Output", params + "Input UV; BeginScript EndScript", {"Line 0: Expected token Output"}},
      {"no BeginScript",
       params + "Input UV; Output TexCoord2;\na = 1; EndScript",
       {"Line 1: Expected token BeginScript"}},
      // At the end of the text the name stays current with an empty text, and
      // an empty name is declared once, then found again.
      {"text ends in the parameter list",
       "UserParams a, b",
       {"Line 0: Two parameters have the same name"}},
      {"text ends after the parameter list", "UserParams a;\n", {"Line 1: Expected token Input"}},
      {"text ends after Input", params + "Input", {"Line 0: Invalid input type"}},
      {"text ends after the header",
       params + "Input UV; Output TexCoord2;",
       {"Line 0: Expected token BeginScript"}},
      {"text ends after BeginScript",
       params + "Input UV; Output TexCoord2; BeginScript",
       {"Line 0: Invalid token found", "Line 0: Invalid token", At(0, kExpectedSemicolon)}},
  };
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, row.text);
}

TEST(HeaderParserTest, FaultyBodyStructure) {
  const DiagnosticRow rows[] = {
      {"last statement without semicolon", ScriptWithBody("a = 1"), {At(2, kExpectedSemicolon)}},
      {"missing semicolon is reported at the next token",
       ScriptWithBody("a = 1\n\nb = 2;"),
       {At(3, kExpectedSemicolon)}},
      // After the last ";" the lexer has nothing more, so the ";" stays current.
      {"text ends without EndScript",
       ScriptWithoutEnd("a = 1;\n\n"),
       {"Line 3: Invalid token found"}},
      {"the body stops at the first faulty statement",
       ScriptWithBody("a = 1;\nfoo;\nbar;"),
       {"Line 2: Invalid variable found", "Line 2: Invalid token", At(2, kExpectedSemicolon)}},
  };
  for (const DiagnosticRow& row : rows) ExpectDiagnostics(row, row.text);
}

// The block is a little-endian 32-bit size, a count byte and the names, each ended by a zero byte.
// The size covers the count and the names but not its own four bytes: "a b c" gives 1 + 3 * 2 = 7.
TEST(HeaderParserTest, ParameterBlock) {
  struct Row {
    const char* name;
    std::string declaration;
    std::vector<uint8_t> block;  // paramBlockSize, paramCount, paramNames
  };
  // Longer than kMaxTokenLength, so the stored name must be shorter than the declared one.
  const std::string longName(300, 'n');
  // The size is 0x0101 = 257: one count byte, 255 letters and the closing zero. It is written out
  // as a literal, so it has to change together with kMaxTokenLength.
  std::vector<uint8_t> longBlock = {0x01, 0x01, 0x00, 0x00, 0x01};  // 257, one name
  longBlock.insert(longBlock.end(), kMaxTokenLength, 'n');
  longBlock.push_back(0x00);
  const Row rows[] = {
      {"no parameters", "UserParams;", {0x01, 0x00, 0x00, 0x00, 0x00}},
      {"no commas", "UserParams a b c;", {0x07, 0x00, 0x00, 0x00, 0x03, 'a', 0, 'b', 0, 'c', 0}},
      {"commas",
       "UserParams Speed, Sway;",
       {0x0C, 0x00, 0x00, 0x00, 0x02, 'S', 'p', 'e', 'e', 'd', 0, 'S', 'w', 'a', 'y', 0}},
      {"the underscore is a name of its own",
       "UserParams my_var;",
       {0x0A, 0x00, 0x00, 0x00, 0x03, 'm', 'y', 0, '_', 0, 'v', 'a', 'r', 0}},
      {"trailing comma", "UserParams a,;", {0x03, 0x00, 0x00, 0x00, 0x01, 'a', 0}},
      {"names differ by case", "UserParams a A;", {0x05, 0x00, 0x00, 0x00, 0x02, 'a', 0, 'A', 0}},
      {"built-in and function names are declared",
       "UserParams Time, Sin, Mat00;",
       {0x10, 0x00, 0x00, 0x00, 0x03, 'T', 'i', 'm', 'e', 0,
        'S',  'i',  'n',  0,    'M',  'a', 't', '0', '0', 0}},
      {"six names",
       "UserParams a, b, c, d, e, f;",
       {0x0D, 0x00, 0x00, 0x00, 0x06, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0}},
      {"a long name is cut", "UserParams " + longName + ";", longBlock},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Compiled result = CompileText(row.declaration + kAfterParams);
    ASSERT_TRUE(result.ok);
    // Checked first because the iterators below would otherwise run past the end of a short
    // result. The extra 4 bytes are the input source that is read after the block.
    ASSERT_GE(result.bytes.size(), kParamBlockSizeOffset + row.block.size() + 4);
    const auto blockStart = result.bytes.begin() + kParamBlockSizeOffset;
    // Iterator arithmetic takes a signed distance, while size() is unsigned.
    const auto blockEnd = blockStart + static_cast<std::ptrdiff_t>(row.block.size());
    EXPECT_EQ(std::vector<uint8_t>(blockStart, blockEnd), row.block);
    // The input source ("UV", 6) follows the block directly.
    EXPECT_EQ(std::vector<uint8_t>(blockEnd, blockEnd + 4),
              (std::vector<uint8_t>{0x06, 0x00, 0x00, 0x00}));
  }
}

// Reads the 32-bit field at `offset` of a compiled file.
uint32_t FieldAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // The lowest byte comes first, so 06 00 00 00 reads as 6. at() throws on a file that is too
  // short, which fails the test instead of reading outside the vector.
  return static_cast<uint32_t>(bytes.at(offset) | bytes.at(offset + 1) << 8 |
                               bytes.at(offset + 2) << 16 | bytes.at(offset + 3) << 24);
}

// Varies one keyword at a time and keeps the parameter list empty, so that both fields stay at
// constant offsets.
TEST(HeaderParserTest, InputSourcesAndOutputForms) {
  struct Row {
    const char* keyword;
    uint32_t value;
  };
  // With no parameters the input source is at offset 7 and the output form at 11.
  constexpr size_t kInputOffset = 7;
  // An empty block takes 5 bytes, four for the size and one for the count, and ends at offset 7.
  // The input source there takes 4 more, which gives 11.
  constexpr size_t kOutputOffset = 11;
  // The values run from 0 in the order listed. Some keywords are spelled in another case, so the
  // table also shows that case does not affect the value.
  const Row inputs[] = {{"CSNormal", 0}, {"CSPos", 1}, {"CSReflection", 2},
                        {"WSNormal", 3}, {"wspos", 4}, {"WSREFLECTION", 5},
                        {"uv", 6}};
  for (const Row& row : inputs) {
    SCOPED_TRACE(row.keyword);
    const Compiled result = CompileText(std::string("UserParams; Input ") + row.keyword +
                                        "; Output TexCoord2; BeginScript EndScript");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(FieldAt(result.bytes, kInputOffset), row.value);
  }
  // Numbered from 0 again, independently of the input sources; TexCoord2 and CSNormal both give 0.
  const Row outputs[] = {
      {"TexCoord2", 0}, {"texcoord3", 1}, {"TexCoord3Proj", 2}, {"TEXCOORD4PROJ", 3}};
  for (const Row& row : outputs) {
    SCOPED_TRACE(row.keyword);
    const Compiled result = CompileText(std::string("UserParams; Input UV; Output ") + row.keyword +
                                        "; BeginScript EndScript");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(FieldAt(result.bytes, kOutputOffset), row.value);
  }
}

// Both variants are compared byte for byte with the same plain script, so a difference anywhere in
// the compiled file fails the test.
TEST(HeaderParserTest, KeywordCaseAndTextAfterEndScriptChangeNothing) {
  const Compiled plain = CompileText(ScriptWithBody("a = b;"));
  ASSERT_TRUE(plain.ok);
  // Only keywords change case here. Parameter names are stored as written, so "A" in place of "a"
  // would change the bytes.
  const Compiled folded = CompileText(
      "userparams a, b, c, d, e; INPUT uv; output TEXCOORD2; beginscript\na = b;\nENDSCRIPT\n");
  EXPECT_TRUE(folded.ok);
  EXPECT_EQ(folded.bytes, plain.bytes);
  // The added text would not parse as statements. Compilation still succeeds because nothing after
  // EndScript is taken as part of the script.
  const Compiled trailed = CompileText(ScriptWithBody("a = b;") + "$ ( = ;;\n foo = 5");
  EXPECT_TRUE(trailed.ok);
  EXPECT_EQ(trailed.bytes, plain.bytes);
}

}  // namespace
}  // namespace vetrasc
