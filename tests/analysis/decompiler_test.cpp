// The decompiler: scripts and the script their compiled file gives back,
// files no script compiles to, and over the fuzz corpus and the generated
// scripts the round trip compile(decompile(compile(s))) = compile(s).
#include "analysis/decompiler.h"

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/formatter.h"
#include "bench/script_shapes.h"
#include "compiler/compile.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "gtest/gtest.h"
#include "tests/analysis/random_scripts.h"
#include "tests/support/case_name.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

const std::string kHeader = "UserParams a, b, c, d, e;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

// Each statement brings its own semicolon and line end. The parameters a to e that the header
// declares take registers 32 to 36 in that order, and the default matrix registers start at 16
// with Mat00.
std::string Body(const std::string& statements) {
  return kHeader + statements + "EndScript\n";
}

// Uses EXPECT because an ASSERT can return only from a void function; after a failure the test
// goes on with whatever bytes the result holds.
std::vector<uint8_t> CompiledBytes(const std::string& script) {
  const CompileResult compiled = Compile(script);
  EXPECT_TRUE(compiled.succeeded) << script;
  return compiled.bytes;
}

struct RebuildRow {
  const char* name;
  std::string script;
  std::string rebuilt;
};

class RebuildTable : public testing::TestWithParam<RebuildRow> {};

TEST_P(RebuildTable, GivesTheScriptBack) {
  const RebuildRow& row = GetParam();
  const std::vector<uint8_t> bytes = CompiledBytes(row.script);
  const DecompileResult result = DecompileScript(bytes);
  // Stops here on failure, because without a rebuilt script the comparisons below would only add
  // noise to the problem text.
  ASSERT_TRUE(result.rebuilt) << result.problem;
  EXPECT_EQ(result.script, row.rebuilt);
  EXPECT_EQ(CompiledBytes(result.script), bytes);
}

// Parentheses go only where grouping from the left gives the same code: (b - c) - d loses them, b
// - (c - d) keeps them. Literals become the shortest text for the same float: 16777217 is 2^24 +
// 1, which no float holds, and comes back as 16777216, while 1 with 39 zeros lies past the largest
// float, about 3.4e38, as does the shorter 4 with 38 zeros. Bare reads leave only flags behind, so
// Elapsed and b may return as Time and a, after the other statements.
INSTANTIATE_TEST_SUITE_P(
    DecompilerTest, RebuildTable,
    testing::Values(
        RebuildRow{"statements", Body("Mat30 = Time * a;\nMat31 = Sin(Time) * 0.5 + 0.5;\n"),
                   Body("Mat30 = Time * a;\nMat31 = Sin(Time) * 0.5 + 0.5;\n")},
        RebuildRow{"fewest_parentheses",
                   Body("a = ((b + c)) * (d + e);\na = b - (c - d);\na = (b - c) - d;\n"
                        "a = -(b * c);\na = (-b) * c;\na = 2 < (3 + 4);\na = (2 < 3) + 4;\n"
                        "a = b / (c * d);\na = b * c / d % e;\n"),
                   Body("a = (b + c) * (d + e);\na = b - (c - d);\na = b - c - d;\n"
                        "a = -(b * c);\na = -b * c;\na = 2 < (3 + 4);\na = 2 < 3 + 4;\n"
                        "a = b / (c * d);\na = b * c / d % e;\n")},
        RebuildRow{"bare_expressions", Body("Sin(Time);\n(a + b) * c;\n--a;\n"),
                   Body("Sin(Time);\n(a + b) * c;\n--a;\n")},
        // An assignment read by name right after it, where the flags allow:
        // the same code as the nested one.
        RebuildRow{"read_by_name_where_the_flags_allow", Body("Sin(a = 2);\nb;\nSin(Mat00 = 1);\n"),
                   Body("a = 2;\nSin(a);\nMat00 = 1;\nSin(Mat00);\n")},
        RebuildRow{"nested_where_they_do_not", Body("Sin(a = 2);\nMat00 = Cos(b = (c = 3;\n"),
                   Body("Sin(a = 2);\nMat00 = Cos(b = (c = 3;\n")},
        RebuildRow{"nested_on_the_left", Body("((a = 2) + Time);\n(-(b = 1) * 2);\n"),
                   Body("((a = 2) + Time);\n(-(b = 1) * 2);\n")},
        // After an assignment that leaves a "(" open, a bare statement closes one.
        RebuildRow{"open_parentheses_closed_by_bare_statements",
                   Body("b = (a = 2;\nc = (d = 3;\nTime);\nMat00 = 1;\n"),
                   Body("b = (a = 2;\nc = (d = 3;\nMat00 = 1;\nTime);\n")},
        RebuildRow{"constants_in_the_order_of_the_pool",
                   Body("2;\nMat00 = 1;\nMat01 = 2 + 3;\n4;\n"),
                   Body("2;\nMat00 = 1;\nMat01 = 2 + 3;\n4;\n")},
        RebuildRow{"shortest_literals",
                   Body("Mat00 = 0.100000001 + 000.5 + 1.50 + 16777217 + 3.;\nMat01 = 1" +
                        std::string(39, '0') + ";\n"),
                   Body("Mat00 = 0.1 + 0.5 + 1.5 + 16777216 + 3;\nMat01 = 4" +
                        std::string(38, '0') + ";\n")},
        RebuildRow{"flags_that_no_read_explains", Body("Elapsed;\nb;\nMat00 = 1;\n"),
                   Body("Mat00 = 1;\nTime;\na;\n")},
        RebuildRow{"names_that_hide_others",
                   "UserParams Sin, time, Material;\nInput CSPos;\nOutput TexCoord4Proj;\n"
                   "BeginScript\nMat00 = sin(Sin) + TIME;\nEndScript\n",
                   "UserParams Sin, time, Material;\nInput CSPos;\nOutput TexCoord4Proj;\n"
                   "BeginScript\nMat00 = sin(Sin) + Time;\nEndScript\n"},
        RebuildRow{"empty_body", Body(""), Body("")}),
    CaseName());

// A compiled file of these fields, for the files no compiler writes.
std::vector<uint8_t> Assemble(const std::vector<std::string>& params, uint32_t flags,
                              const std::vector<float>& constants,
                              const std::vector<CompiledInstruction>& code) {
  std::vector<uint8_t> bytes;
  const auto word = [&bytes](uint32_t value) {
    // Lowest byte first whatever the host's byte order: 6 becomes 6, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  };
  bytes = {1, 0};
  // Starts at 1 for the count byte, which the block size includes; each name then adds its length
  // and a NUL, so a and b together give 5.
  uint32_t names = 1;
  for (const std::string& param : params) names += static_cast<uint32_t>(param.size() + 1);
  word(names);
  bytes.push_back(static_cast<uint8_t>(params.size()));
  for (const std::string& param : params) {
    bytes.insert(bytes.end(), param.begin(), param.end());
    bytes.push_back(0);
  }
  word(6);  // UV
  word(0);  // TexCoord2
  word(flags);
  word(static_cast<uint32_t>(constants.size()));
  // Writes the float's own bits, so that no conversion can alter a constant.
  for (const float constant : constants) word(std::bit_cast<uint32_t>(constant));
  // The code's size is given in bytes, 4 to an instruction, unlike the constants above, which are
  // counted in floats.
  word(static_cast<uint32_t>(4 * code.size()));
  // The same order in which the problem messages print an instruction, as in (7, 32, 0, 16).
  for (const CompiledInstruction& at : code) bytes.insert(bytes.end(), {at.opcode, at.a, at.b, at.dest});
  return bytes;
}

struct ProblemRow {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string problem;
};

class ProblemTable : public testing::TestWithParam<ProblemRow> {};

TEST_P(ProblemTable, SaysWhatCannotBeExpressed) {
  const DecompileResult result = DecompileScript(GetParam().bytes);
  // If the file is rebuilt after all, the failure shows the script that was found for it.
  EXPECT_FALSE(result.rebuilt) << result.script;
  EXPECT_EQ(result.problem, GetParam().problem);
}

// An assignment that nothing takes, then `pairs` assignments each of which
// the next instruction may take or read by name.
std::vector<CompiledInstruction> UnusedAssignmentThenReadings(size_t pairs) {
  // Puts b + b in register 2 and moves it from there to a, register 32. No later instruction reads
  // either register, so nothing can enclose the assignment.
  std::vector<CompiledInstruction> code = {{kOpAdd, 33, 33, 2}, {kOpMove, 2, 0, 32}};
  for (size_t i = 0; i < pairs; ++i) {
    // Moves the constant in register 40 to Mat00 and calls a function on Mat00. Each pair can be
    // read as nested or by name, so 200 pairs have 2^200 combined readings, and a search that
    // tried them all would not end.
    code.insert(code.end(), {{kOpMove, 40, 0, 16}, {kOpCall, 0, 16, 0}});
  }
  return code;
}

// Builds the code of Mat00 = ---a for a count of 3. The count must be at least 1, since the first
// instruction is changed in place.
std::vector<CompiledInstruction> Negations(size_t count) {
  std::vector<CompiledInstruction> code(count, {kOpNegate, 1, 0, 1});
  // Only the first negation reads the parameter; the others negate register 1 onto itself.
  code.front().a = kFirstParamRegister;
  code.push_back({kOpMove, 1, 0, kFirstMatrixRegister});
  return code;
}

// In the row of the denied read, a is assigned from register 40, but another move stands between
// that and the read, so the read cannot pass for one through the assignment. Parameters named time
// and Mat00 cannot be read in a script because those names already mean something else in
// statements. The last row goes one negation past the limit, and the message names the innermost,
// instruction 0.
INSTANTIATE_TEST_SUITE_P(
    DecompilerTest, ProblemTable,
    testing::Values(
        ProblemRow{"not_well_formed", {1, 0, 9}, "offset 2: file ends inside the parameter block size"},
        ProblemRow{"a_parameter_no_name_reaches",
                   Assemble({"time"}, kUsesParams, {}, {{kOpMove, 32, 0, 16}}),
                   "instruction 0 (7, 32, 0, 16): no script can name parameter time: in "
                   "statements the name stands for Time"},
        ProblemRow{"a_read_the_flags_deny",
                   Assemble({"a"}, 0, {2, 1}, {{kOpMove, 40, 0, 32}, {kOpMove, 41, 0, 16},
                                              {kOpMove, 32, 0, 17}}),
                   "instruction 2 (7, 32, 0, 17): reads parameter a without the UsesParams "
                   "flag, and not through an assignment to it"},
        ProblemRow{"an_assignment_inside_nothing",
                   Assemble({"a", "b"}, kUsesParams, {},
                            {{kOpAdd, 33, 33, 2}, {kOpMove, 2, 0, 32}, {kOpCall, 0, 33, 1},
                             {kOpMove, 1, 0, 16}}),
                   "instruction 1 (7, 2, 0, 32): its assignment stands inside an expression, "
                   "which no instruction after it reads as one"},
        // The search for a reading gives up at once, not after trying every
        // way to read the assignments after it.
        ProblemRow{"an_assignment_inside_nothing_before_many_readings",
                   Assemble({"a", "b"}, kUsesParams, {1}, UnusedAssignmentThenReadings(200)),
                   "instruction 1 (7, 2, 0, 32): its assignment stands inside an expression, "
                   "which no instruction after it reads as one"},
        ProblemRow{"a_flag_no_parameter_explains",
                   Assemble({"Mat00"}, kUsesParams, {}, {}),
                   "the UsesParams flag is set, but the file has no parameter a script can read"},
        ProblemRow{"negations_past_the_nesting_limit",
                   Assemble({"a"}, kUsesParams, {}, Negations(kMaxNesting + 1)),
                   "instruction 0 (6, 32, 0, 1): stands inside more than 1000 parentheses, "
                   "unary minus signs and calls"}),
    CaseName());

// The other side of the limit from the table's last row: exactly kMaxNesting negations must still
// be rebuilt, and the compiler must accept the script that results.
TEST(DecompilerTest, NegationsUpToTheNestingLimit) {
  const std::vector<uint8_t> bytes = Assemble({"a"}, kUsesParams, {}, Negations(kMaxNesting));
  const DecompileResult result = DecompileScript(bytes);
  ASSERT_TRUE(result.rebuilt) << result.problem;
  EXPECT_EQ(CompiledBytes(result.script), bytes);
}

std::vector<std::string> RoundTripScripts() {
  std::vector<std::string> scripts;
  for (const std::filesystem::path& path : CorpusScripts()) {
    // A file that gives no contents enters the list as an empty script.
    scripts.push_back(FileContents(path).value_or(""));
  }
  for (const bench::Shape shape : {bench::Shape::Comments, bench::Shape::NoCode,
                                   bench::Shape::Nesting}) {
    scripts.push_back(bench::MakeShape(shape, 20'000).script);
  }
  scripts.push_back(bench::MakeLeftChain(bench::LeftChainTermsThatFit()).script);
  // Nested assignments at the limit itself, where the rebuilt script may not stand any deeper than
  // the original.
  scripts.push_back(bench::MakeNestedAssignment(kMaxNesting).script);
  return scripts;
}

// Every script that compiles comes back as one that compiles to the same
// bytes, in the formatter's style.
TEST(DecompilerTest, RoundTripOverCorpusAndGeneratedScripts) {
  std::vector<std::string> scripts = RoundTripScripts();
  // Moving is fine because the temporary vector lives until the loop ends and nothing else uses
  // its strings.
  for (std::string& random : RandomScripts(7, 300)) scripts.push_back(std::move(random));
  for (const std::string& text : scripts) {
    const CompileResult compiled = Compile(text);
    // The corpus and the random scripts may hold text that does not compile; there are then no
    // bytes to compare.
    if (!compiled.succeeded) continue;
    // Names the script in any failure below, cut to 200 characters because the generated ones can
    // be very long.
    SCOPED_TRACE(text.substr(0, 200));
    const DecompileResult result = DecompileScript(compiled.bytes);
    ASSERT_TRUE(result.rebuilt) << result.problem;
    EXPECT_EQ(Compile(result.script).bytes, compiled.bytes) << result.script;
    EXPECT_EQ(FormatScript(result.script).text, result.script);
  }
}

}  // namespace
}  // namespace vetrasc
