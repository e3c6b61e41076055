// Black-box tests of vetrasc-check: for each script, the exact lines it
// prints; then its formats, options, exit statuses and files.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/warnings.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/support/case_name.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc::check {
namespace {

// Runs vetrasc-check in `dir`. A status other than 0, 1 or 2, or a run
// that a sanitizer reports on, fails the test.
RunResult RunCheck(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& input = {}) {
  // The child starts in `dir`, so relative script names in `args` resolve there and come back in
  // the output exactly as the test wrote them. `input` is what the child reads when a test passes
  // "-" as the script; the other tests leave it empty.
  return RunCompanion(
      {.program = VETRASC_CHECK_EXECUTABLE, .args = args, .dir = dir, .input = input});
}

// A whole script: the body starts on line 5, and the line after the body is
// "EndScript".
std::string Script(const std::string& params, const std::string& body,
                   const std::string& after = "") {
  // The expected positions in the tests come from this header. "UserParams " is 11 bytes, so the
  // first parameter stands at 1:12. With no parameters the four header lines take 13 + 10 + 18 +
  // 12 = 53 bytes, so the body starts at offset 53, which the JSON tests spell out. `body` needs
  // its own final newline, or its last line runs into "EndScript"; changing any header text moves
  // all these numbers.
  return "UserParams " + params + ";\nInput UV;\nOutput TexCoord2;\nBeginScript\n" + body +
         "EndScript\n" + after;
}

// "0 + 1 + ... + (count - 1)": `count` constants, each of its own.
std::string Constants(int count) {
  // Starting from "0" keeps the sum free of a leading " + ". Constants(3) gives "0 + 1 + 2", three
  // different values, so a repeated constant cannot lower the count. A `count` below 1 still gives
  // the one constant "0".
  std::string sum = "0";
  for (int i = 1; i < count; ++i) sum += " + " + std::to_string(i);
  return sum;
}

// One script and the complete report expected for it. Since the whole output is compared, a case
// also fails on an extra warning, a changed order or a different summary line.
struct ScriptCase {
  // Cases get their test names through the generator CaseName(); gtest wants those names unique
  // within one instantiation and made of letters, digits and underscores.
  std::string name;
  std::string script;
  std::string out;  // everything vetrasc-check s.txt prints
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// ScriptCase. Without it a failing case would be shown as the raw bytes of the struct instead of a
// name.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own; it ties the case type to one test body that the "Warnings" and
// "Errors" instantiations below both run.
class ScriptTest : public testing::TestWithParam<ScriptCase> {};

// Checks one case from end to end: the script goes to a fresh directory as s.txt, which is why the
// expected lines start with that name, and the report, the status and an empty standard error are
// all compared.
TEST_P(ScriptTest, PrintsExactlyTheseLines) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", GetParam().script);
  const RunResult result = RunCheck(dir.Path(), {"s.txt"});
  EXPECT_EQ(result.out, GetParam().out);
  // The expected status is worked out from the report, so a case need not state it. The colons
  // matter: the summary "0 errors, 3 warnings in 1 file" does not contain ": error: ", and neither
  // do notes or warnings, so only a real error line asks for status 1.
  const bool hasError = result.out.find(": error: ") != std::string::npos;
  EXPECT_EQ(result.status, hasError ? 1 : 0);
  EXPECT_EQ(result.err, "");
}

// Cases that expect "" are the near misses that must stay silent, without even a summary; keep one
// beside each warning whose trigger changes. A matrix index may be odd: Mat4294967297 is 2^32 + 1
// and is reported as Mat01. Comparison binds tighter than '+' and '-' but not than '*', so "Time <
// 1 * 2" is silent, while "Time < 1 * 2 + 3 - 4" warns once, at the '+' in column 22. For the
// limits, 30 constants leave 2 and warn where 29 leave 3 and do not; 1914 moves leave 509 bytes
// and warn where 1913 leave 513 and do not.
INSTANTIATE_TEST_SUITE_P(
    Warnings, ScriptTest,
    testing::ValuesIn(std::vector<ScriptCase>{
        {"MatrixNameMisspelt", Script("", "Mat3O = Mattress * Mat1;\n"),
         Lines({"s.txt:5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                "s.txt:5:9: warning: 'Mattress' names Mat00 [-Wmatrix-name]",
                "s.txt:5:20: warning: 'Mat1' names Mat01 [-Wmatrix-name]",
                "0 errors, 3 warnings in 1 file"})},
        {"MatrixNameOddDigits", Script("", "Mat00 = Matrix + Mat + Mat001 + Mat4294967297;\n"),
         Lines({"s.txt:5:9: warning: 'Matrix' names Mat00 [-Wmatrix-name]",
                "s.txt:5:18: warning: 'Mat' names Mat00 [-Wmatrix-name]",
                "s.txt:5:24: warning: 'Mat001' names Mat01 [-Wmatrix-name]",
                "s.txt:5:33: warning: 'Mat4294967297' names Mat01 [-Wmatrix-name]",
                "0 errors, 4 warnings in 1 file"})},
        {"MatrixNameInAnyCaseIsFine", Script("", "mat01 = MAT33 + Mat20;\n"), ""},
        {"SplitNameOncePerRun", Script("my_speed, a$b", "Mat00 = my * _ * speed * a * $ * b;\n"),
         Lines({"s.txt:1:12: warning: 'my_speed' declares 3 parameters: 'my', '_', 'speed' "
                "[-Wsplit-name]",
                "s.txt:1:22: warning: 'a$b' declares 3 parameters: 'a', '$', 'b' [-Wsplit-name]",
                "0 errors, 2 warnings in 1 file"})},
        {"SplitNameSymbolAlone", Script("a _b, $", "Mat00 = a * _ * b * $;\n"),
         Lines({"s.txt:1:14: warning: '_b' declares 2 parameters: '_', 'b' [-Wsplit-name]",
                "s.txt:1:18: warning: '$' declares a parameter named by a symbol character "
                "[-Wsplit-name]",
                "0 errors, 2 warnings in 1 file"})},
        {"SplitNameNotForWords", Script("speed2, Scroll Sway", "Mat00 = speed2 * Scroll * Sway;\n"),
         ""},
        {"HiddenByBuiltins", Script("time, Material, LevelOffsetx, Mat44", "Mat00 = 1;\n"),
         Lines({"s.txt:1:12: warning: parameter 'time' is hidden: 'time' names Time "
                "[-Whidden-parameter]",
                "s.txt:1:18: warning: parameter 'Material' is hidden: 'Material' names Mat00 "
                "[-Whidden-parameter]",
                "s.txt:1:28: warning: parameter 'LevelOffsetx' is hidden: 'LevelOffsetx' names "
                "LevelOffsetX [-Whidden-parameter]",
                "s.txt:1:42: warning: parameter 'Mat44' is hidden: 'Mat44' is a matrix name "
                "with an invalid index [-Whidden-parameter]",
                "0 errors, 4 warnings in 1 file"})},
        {"HidingAFunction", Script("Sin", "Mat00 = Sin + sin(1);\n"),
         Lines({"s.txt:1:12: warning: parameter 'Sin' hides the function Sin: 'Sin' names the "
                "parameter, not the function [-Whidden-parameter]",
                "0 errors, 1 warning in 1 file"})},
        {"HiddenNotForNearNames",
         Script("Timer, Sine, Ma, Elapsedx", "Mat00 = Timer * Sine * Ma * Elapsedx;\n"), ""},
        {"UnusedParameter", Script("Speed, Unused, Out", "Out = Speed;\n"),
         Lines({"s.txt:1:19: warning: parameter 'Unused' is never used [-Wunused-parameter]",
                "0 errors, 1 warning in 1 file"})},
        {"AssignInput",
         Script("",
                "Time = 1;\nElapsed = 2;\nLevelOffsetZ = 3;\n(LevelOffsetX) = 4;\n"
                "Sin(levelOffsetY = 5);\n"),
         Lines({"s.txt:5:1: warning: assignment to Time changes an input for the statements "
                "after it [-Wassign-input]",
                "s.txt:6:1: warning: assignment to Elapsed changes an input for the statements "
                "after it [-Wassign-input]",
                "s.txt:7:1: warning: assignment to LevelOffsetZ changes an input for the "
                "statements after it [-Wassign-input]",
                "s.txt:8:2: warning: assignment to LevelOffsetX changes an input for the "
                "statements after it [-Wassign-input]",
                "s.txt:9:5: warning: assignment to LevelOffsetY changes an input for the "
                "statements after it [-Wassign-input]",
                "0 errors, 5 warnings in 1 file"})},
        {"ReadingInputsIsFine", Script("", "Mat00 = Time + Elapsed + LevelOffsetX;\n"), ""},
        {"NoEffect", Script("", "Time;\n5;\n(Mat00);\nSin(Time);\n-Mat00;\nMat01 < 1;\n"),
         Lines({"s.txt:5:1: warning: statement has no effect: it is only a name or a number "
                "[-Wno-effect]",
                "s.txt:6:1: warning: statement has no effect: it is only a name or a number "
                "[-Wno-effect]",
                "s.txt:7:1: warning: statement has no effect: it is only a name or a number "
                "[-Wno-effect]",
                "s.txt:8:1: warning: statement has no effect: its value is discarded "
                "[-Wno-effect]",
                "s.txt:9:1: warning: statement has no effect: its value is discarded "
                "[-Wno-effect]",
                "s.txt:10:1: warning: statement has no effect: its value is discarded "
                "[-Wno-effect]",
                "0 errors, 6 warnings in 1 file"})},
        {"NestedAssignmentsHaveEffect",
         Script("", "(Mat00 = 1);\nSin(Mat01 = 2);\n-(Mat02 = 3);\nCos(-(Mat03 = 1));\n"), ""},
        {"ComparisonPrecedence",
         Script("",
                "Mat00 = Time < 1 + 2;\nMat01 = Time > 1 - 2;\nMat02 = Time < 1 < 2 + 3;\n"
                "Mat03 = Time < 1 * 2 + 3 - 4;\n"),
         Lines({"s.txt:5:18: warning: '+' applies to the result of '<': a < b + c groups as "
                "(a < b) + c [-Wcomparison-precedence]",
                "s.txt:6:18: warning: '-' applies to the result of '>': a > b - c groups as "
                "(a > b) - c [-Wcomparison-precedence]",
                "s.txt:7:22: warning: '+' applies to the result of '<': a < b + c groups as "
                "(a < b) + c [-Wcomparison-precedence]",
                "s.txt:8:22: warning: '+' applies to the result of '<': a < b + c groups as "
                "(a < b) + c [-Wcomparison-precedence]",
                "0 errors, 4 warnings in 1 file"})},
        {"ComparisonSaidPlainly",
         Script("",
                "Mat00 = Time + 1 < 2;\nMat01 = (Time < 1) + 2;\nMat02 = Time < (1 + 2);\n"
                "Mat03 = Time < 1 * 2;\nMat10 = -Time > 1;\nMat11 = Sin(Time < 1) + 1;\n"),
         ""},
        {"AfterEnd", Script("", "Mat00 = 1;\n", "# done\n\nleft over ; ("),
         Lines({"s.txt:9:1: warning: text after EndScript is ignored [-Wafter-end]",
                "0 errors, 1 warning in 1 file"})},
        {"AfterEndOnItsLine",
         "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nEndScript Mat00 = 1;\n",
         Lines({"s.txt:5:11: warning: text after EndScript is ignored [-Wafter-end]",
                "0 errors, 1 warning in 1 file"})},
        {"OnlyCommentsAfterEnd", Script("", "Mat00 = 1;\n", "# done\n\n   # really\n"), ""},
        {"ThirtyConstants", Script("", "Mat00 = " + Constants(30) + ";\n"),
         Lines({"s.txt:6:1: warning: 30 of the 32 constants are used: 2 left [-Wnear-limit]",
                "0 errors, 1 warning in 1 file"})},
        {"TwentyNineConstants", Script("", "Mat00 = " + Constants(29) + ";\n"), ""},
        // 27 bytes of header and pool, then 4 a move: 1914 moves leave 509 bytes.
        {"CodeNearTheFileLimit", Script("", Repeat("Mat00 = Time;\n", 1914)),
         Lines({"s.txt:1919:1: warning: the compiled file takes 7683 of 8192 bytes: 509 left "
                "[-Wnear-limit]",
                "0 errors, 1 warning in 1 file"})},
        {"CodeJustBelowTheMark", Script("", Repeat("Mat00 = Time;\n", 1913)), ""},
    }),
    CaseName());

// A compiler error comes first with its notes, and warnings follow even when they stand on earlier
// lines; notes are not counted in the summary. Positions can be traced by hand: in "a, b, c, d, e,
// f, my_g" the seventh name starts at column 12 + 6 * 3 = 30, and "Mat00 = -" is 9 bytes long, so
// the end of the script is shown at column 10 despite the blank line after it. The NUL is appended
// as a char because a std::string built from a plain literal would end at it.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScriptTest,
    testing::ValuesIn(std::vector<ScriptCase>{
        // Warnings before the first error stay; the body after it, and what
        // needs the whole body, do not.
        {"WarningsUpToTheFirstError",
         Script("my_speed, Unused", "Mat3O = my * _ * speed;\nfoo = 2;\nMattress = 3;\n"),
         Lines({"s.txt:6:1: error: Invalid variable found",
                "s.txt:6:1: note: 'foo' is not a parameter, register or function",
                "s.txt:6:1: note: Invalid token",
                "s.txt:6:1: note: Expected semicolon at end of line",
                "s.txt:1:12: warning: 'my_speed' declares 3 parameters: 'my', '_', 'speed' "
                "[-Wsplit-name]",
                "s.txt:5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                "1 error, 2 warnings in 1 file"})},
        // The statement comes back whole after its diagnostic; only the name
        // before the error is about accepted text.
        {"StatementWithAnError", Script("", "Mat3O = + 2;\nTime;\n"),
         Lines({"s.txt:5:9: error: Invalid token found",
                "s.txt:5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                "1 error, 1 warning in 1 file"})},
        {"HeaderError", Script("a, b, c, d, e, f, my_g", "Mat00 = 1;\n"),
         Lines({"s.txt:1:30: error: Too many user parameters are specified",
                "s.txt:1:30: note: a script declares at most 6 parameters",
                "1 error, 0 warnings in 1 file"})},
        {"CrLfLines", WithCrLf(Script("", "Mat00 = 1;\nfoo;\n")),
         Lines({"s.txt:6:1: error: Invalid variable found",
                "s.txt:6:1: note: 'foo' is not a parameter, register or function",
                "s.txt:6:1: note: Invalid token",
                "s.txt:6:1: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"})},
        // The text ends inside an expression: just past the last token.
        {"EndsAfterMinus", "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat00 = -\n\n",
         Lines({"s.txt:5:10: error: Unexpected end of script", "1 error, 0 warnings in 1 file"})},
        {"EndsWithoutEndScript", "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nx",
         Lines({"s.txt:5:1: error: Invalid variable found",
                "s.txt:5:1: note: 'x' is not a parameter, register or function",
                "s.txt:5:1: note: Invalid token",
                "s.txt:5:1: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"})},
        {"EmptyFile", "",
         Lines({"s.txt:1:1: error: Expected token ParamList",
                "s.txt:1:1: note: 'ParamList' is the keyword UserParams, which starts every script",
                "1 error, 0 warnings in 1 file"})},
        // A missing keyword is placed after the token before it.
        {"NulEndsTheScript",
         std::string("UserParams;\nInput UV;\nOutput TexCoord2;\nBegin") + '\0' +
             "BeginScript\nEndScript\n",
         Lines({"s.txt:3:18: error: Expected token BeginScript",
                "s.txt:4:1: note: 'Begin' is not a keyword; did you mean 'BeginScript'?",
                "1 error, 0 warnings in 1 file"})},
    }),
    CaseName());

// Guards against false alarms: a new or widened warning that fires on one of the example scripts
// fails here. Three clean files together print no summary either.
TEST(CheckProgramTest, ExamplesGiveNothing) {
  const std::string examples = std::string(VETRASC_SOURCE_DIR) + "/examples/";
  // The names are built from the source directory, so the run does not depend on the directory the
  // tests are started in.
  const RunResult result =
      RunCheck(".", {examples + "projector.txt", examples + "rotate.txt", examples + "water.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

// Compiles, but warns at 1:12 about the unused parameter and at 5:1 about the matrix name. The
// tests that use it spell out those positions or rely on the script compiling, so edit it together
// with them.
const std::string kTwoWarnings = Script("Unused", "Mat3O = 1;\n");
// Gives exactly one error, with three notes at the same place, 5:1, and does not compile.
const std::string kOneError = Script("", "foo;\n");

// The clean file prints no line of its own yet counts in "3 files", and one bad script is enough
// to make the status of the whole run 1.
TEST(CheckProgramTest, SeveralFilesInOrderWithOneSummary) {
  ScopedTempDir dir;
  dir.WriteFile("clean.txt", Script("", "Mat00 = 1;\n"));
  dir.WriteFile("warn.txt", kTwoWarnings);
  dir.WriteFile("bad.txt", kOneError);
  // This order is neither alphabetical nor the order in which the files were written, so the
  // report can match only if it follows the arguments.
  const RunResult result = RunCheck(dir.Path(), {"warn.txt", "clean.txt", "bad.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            Lines({"warn.txt:1:12: warning: parameter 'Unused' is never used [-Wunused-parameter]",
                   "warn.txt:5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                   "bad.txt:5:1: error: Invalid variable found",
                   "bad.txt:5:1: note: 'foo' is not a parameter, register or function",
                   "bad.txt:5:1: note: Invalid token",
                   "bad.txt:5:1: note: Expected semicolon at end of line",
                   "1 error, 2 warnings in 3 files"}));
}

// Both arguments name the same file. It is checked and counted twice, and each name is printed
// untouched: "./" stays and the absolute path is not shortened.
TEST(CheckProgramTest, FileNamesAsGiven) {
  ScopedTempDir dir;
  dir.WriteFile("w.txt", Script("", "Time;\n"));
  const RunResult result = RunCheck(dir.Path(), {"./w.txt", dir.Join("w.txt")});
  EXPECT_EQ(result.out,
            Lines({"./w.txt:5:1: warning: statement has no effect: it is only a name or a number "
                   "[-Wno-effect]",
                   dir.Join("w.txt") + ":5:1: warning: statement has no effect: it is only a "
                                       "name or a number [-Wno-effect]",
                   "0 errors, 2 warnings in 2 files"}));
}

TEST(CheckProgramTest, StandardInputAsDash) {
  // The script arrives through the child's standard input, and "-" then takes the place of the
  // file name in front of each position.
  const RunResult result = RunCheck(".", {"-"}, kOneError);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            Lines({"-:5:1: error: Invalid variable found",
                   "-:5:1: note: 'foo' is not a parameter, register or function",
                   "-:5:1: note: Invalid token", "-:5:1: note: Expected semicolon at end of line",
                   "1 error, 0 warnings in 1 file"}));
}

// A script that cannot be read is reported on standard error, apart from the findings on standard
// output, and makes the status 1 although the script that was checked has only a warning.
TEST(CheckProgramTest, UnreadableFilesFailButTheRestAreChecked) {
  ScopedTempDir dir;
  dir.WriteFile("warn.txt", Script("", "Time;\n"));
  // The readable script stands between two bad names, so the run has to carry on after a failure.
  // "." covers a different failure from the missing file: on Linux a directory can be opened for
  // reading, and it is the read that fails.
  const RunResult missing = RunCheck(dir.Path(), {"missing.txt", "warn.txt", "."});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, Lines({"vetrasc-check: missing.txt: No such file or directory",
                                "vetrasc-check: .: Is a directory"}));
  // The summary counts the files that were checked, so three arguments give "1 file" here.
  EXPECT_EQ(missing.out,
            Lines({"warn.txt:5:1: warning: statement has no effect: it is only a name or a number "
                   "[-Wno-effect]",
                   "0 errors, 1 warning in 1 file"}));
  // With no file checked there is no summary at all, not one that says "0 files"; only the status
  // and standard error tell of the failure.
  const RunResult alone = RunCheck(dir.Path(), {"missing.txt"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.out, "");
}

TEST(CheckProgramTest, MsvcFormat) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", Script("", "Mat3O = 1;\nfoo;\n"));
  const RunResult result = RunCheck(dir.Path(), {"--format=msvc", "s.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Lines({"s.txt(6,1): error: Invalid variable found",
                               "s.txt(6,1): note: 'foo' is not a parameter, register or function",
                               "s.txt(6,1): note: Invalid token",
                               "s.txt(6,1): note: Expected semicolon at end of line",
                               "s.txt(5,1): warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                               "1 error, 1 warning in 1 file"}));
}

using Json = nlohmann::json;

// Every compiler message at the token the compiler stood on, with its role
// and where it is shown; the checker's own notes after the message they
// explain, as notes.
TEST(CheckProgramTest, JsonFormatIsOneDocument) {
  // The four files cover the shapes an entry can take: findings of several kinds, a file that
  // cannot be read, a clean file, and an error shown somewhere other than where the compiler
  // stood.
  ScopedTempDir dir;
  // The first body line, "Mat3O = 1;" with its newline, is 11 bytes, so foo stands at 53 + 11 =
  // 64. The body lacks a final newline, which makes the last line "EndScripEndScript"; the
  // expected document has no message for it, since the error at foo comes first.
  dir.WriteFile("s.txt", Script("", "Mat3O = 1;\nfoo;\nEndScrip"));
  dir.WriteFile("clean.txt", Script("", "Mat00 = 1;\n"));
  // "Mat00 = 1" with its newline is 10 bytes, so EndScript, the token the compiler stops on,
  // starts at 53 + 10 = 63.
  dir.WriteFile("semicolon.txt", Script("", "Mat00 = 1\n"));
  const RunResult result = RunCheck(
      dir.Path(), {"--format", "json", "s.txt", "missing.txt", "clean.txt", "semicolon.txt"});
  EXPECT_EQ(result.status, 1);
  const Json document = Json::parse(result.out);
  // Builds a message that is shown where the compiler stood, so shownLine and shownColumn repeat
  // line and column. `severity` and `role` are separate because they can differ: a further
  // compiler message at the same token keeps severity "error" but has role "note", while the
  // checker's own note is "note" in both.
  const auto at = [](const char* severity, const char* role, int line, int column, int offset,
                     int length, const char* message) {
    return Json{{"severity", severity}, {"role", role},          {"line", line},
                {"column", column},     {"offset", offset},      {"length", length},
                {"shownLine", line},    {"shownColumn", column}, {"message", message}};
  };
  Json missing = at("error", "error", 6, 1, 63, 9, "Expected semicolon at end of line");
  missing["shownLine"] = 5;
  missing["shownColumn"] = 10;
  // The totals follow roles, not severities: s.txt holds three messages of severity "error" but
  // adds one error, and semicolon.txt adds the other. missing.txt has an entry with its own
  // "error" text but is left out of filesChecked, hence 3 of 4. Warnings have a "warning" name and
  // no role. The empty lists are written Json::array() because bare braces would not give an
  // array.
  const Json expected = {
      {"files",
       {{{"file", "s.txt"},
         {"diagnostics",
          {at("error", "error", 6, 1, 64, 3, "Invalid variable found"),
           at("note", "note", 6, 1, 64, 3, "'foo' is not a parameter, register or function"),
           at("error", "note", 6, 1, 64, 3, "Invalid token"),
           at("error", "note", 6, 1, 64, 3, "Expected semicolon at end of line"),
           {{"severity", "warning"},
            {"line", 5},
            {"column", 1},
            {"offset", 53},
            {"length", 5},
            {"shownLine", 5},
            {"shownColumn", 1},
            {"message", "'Mat3O' names Mat03"},
            {"warning", "matrix-name"}}}}},
        {{"file", "missing.txt"},
         {"diagnostics", Json::array()},
         {"error", "No such file or directory"}},
        {{"file", "clean.txt"}, {"diagnostics", Json::array()}},
        {{"file", "semicolon.txt"}, {"diagnostics", {missing}}}}},
      {"errors", 2},
      {"warnings", 1},
      {"filesChecked", 3}};
  // The comparison ignores the order of object keys but not the order of files and diagnostics. On
  // a mismatch the whole document is printed, indented, as the two values are hard to compare on
  // one line.
  EXPECT_EQ(document, expected) << document.dump(1);
}

// JSON text has to be UTF-8, while a Linux file name can hold nearly any bytes. By default
// nlohmann::json throws when it writes a string that is not UTF-8, so such a name needs handling
// before or during output.
TEST(CheckProgramTest, JsonFileNamesThatAreNotUtf8) {
  ScopedTempDir dir;
  dir.WriteFile("\xff.txt", Script("", "Time;\n"));
  const RunResult result = RunCheck(dir.Path(), {"--format=json", "\xff.txt"});
  EXPECT_EQ(result.status, 0);
  // The bytes EF BF BD are U+FFFD, the replacement character, put in place of the single byte FF.
  // The rest of the name is kept.
  EXPECT_EQ(Json::parse(result.out)["files"][0]["file"], "\xEF\xBF\xBD.txt");
}

// A set of options and the report it should leave of the same two warnings. The script does not
// vary, so a difference between two cases comes from the options alone.
struct OptionCase {
  std::string name;
  std::vector<std::string> args;  // before the script w.txt
  int status;
  std::string out;
};

// Names a failing case in gtest's messages, as for ScriptCase.
void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.name;
}

// w.txt has one unused parameter and one no-effect statement.
const std::string kUnusedLine =
    "w.txt:1:12: warning: parameter 'Unused' is never used [-Wunused-parameter]";
// These two lines are shared by the cases that leave the warnings as warnings. The -Werror case
// has to spell out its own, because there both the role and the bracketed tag change.
const std::string kNoEffectLine =
    "w.txt:5:1: warning: statement has no effect: it is only a name or a number [-Wno-effect]";

// Stateless like ScriptTest, but with its own type of case, since gtest ties a fixture to one
// parameter type.
class WarningOptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(WarningOptionTest, ChoosesWarnings) {
  ScopedTempDir dir;
  dir.WriteFile("w.txt", Script("Unused", "Time;\n"));
  // A copy, because GetParam() returns a const reference and the script name still has to be
  // added.
  std::vector<std::string> args = GetParam().args;
  args.push_back("w.txt");
  const RunResult result = RunCheck(dir.Path(), args);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, "");
}

// Options take effect from left to right, so order decides: "-w -W no-effect" leaves one warning
// and "-Wunused-parameter -w" leaves none. The warning called "no-effect" makes two spellings easy
// to mix up: -Wno-effect turns it on, and -Wno-no-effect turns it off. Under -Werror the findings
// count as errors and the status becomes 1, but a silenced warning is not turned into an error, so
// "-Werror -w" ends with 0 and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarningOptionTest,
    testing::ValuesIn(std::vector<OptionCase>{
        {"Default", {}, 0, Lines({kUnusedLine, kNoEffectLine, "0 errors, 2 warnings in 1 file"})},
        {"WnoName", {"-Wno-no-effect"}, 0, Lines({kUnusedLine, "0 errors, 1 warning in 1 file"})},
        {"SilencedIsClean", {"-w"}, 0, ""},
        {"WNameAfterSilence",
         {"-w", "-W", "no-effect"},
         0,
         Lines({kNoEffectLine, "0 errors, 1 warning in 1 file"})},
        // The warning's own name wins over "no-" and a name.
        {"WnoEffectIsTheWarning",
         {"-w", "-Wno-effect"},
         0,
         Lines({kNoEffectLine, "0 errors, 1 warning in 1 file"})},
        {"WallAfterSilence",
         {"-w", "-Wall"},
         0,
         Lines({kUnusedLine, kNoEffectLine, "0 errors, 2 warnings in 1 file"})},
        {"SilenceAfterWName", {"-Wunused-parameter", "-w"}, 0, ""},
        {"Werror",
         {"-Werror"},
         1,
         Lines({"w.txt:1:12: error: parameter 'Unused' is never used [-Werror=unused-parameter]",
                "w.txt:5:1: error: statement has no effect: it is only a name or a number "
                "[-Werror=no-effect]",
                "2 errors, 0 warnings in 1 file"})},
        {"WerrorWithoutWarnings", {"-Werror", "-w"}, 0, ""},
        {"WnoErrorUndoes",
         {"-Werror", "-Wno-error", "-Wno-unused-parameter"},
         0,
         Lines({kNoEffectLine, "0 errors, 1 warning in 1 file"})},
    }),
    CaseName());

// The expected text is built from kWarningInfo, the program's own table, so a new warning needs no
// change here as long as its name fits the column.
TEST(CheckProgramTest, ListWarningsNamesEveryOne) {
  const RunResult result = RunCheck(".", {"--list-warnings"});
  EXPECT_EQ(result.status, 0);
  std::string expected;
  for (const WarningInfo& info : kWarningInfo) {
    // Descriptions start in column 25: "no-effect" has 9 characters and gets 15 spaces. A name may
    // have at most 24; a longer one would make the unsigned subtraction wrap around to a huge
    // length, and std::string would throw.
    expected +=
        info.name + std::string(24 - std::string(info.name).size(), ' ') + info.description + "\n";
  }
  EXPECT_EQ(result.out, expected);
}

TEST(CheckProgramTest, HelpAndVersion) {
  const RunResult help = RunCheck(".", {"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind() with position 0 can match only at the start, so this asks whether the text begins with
  // the usage line. The rest of the help is left open, apart from the -W entry, so that its
  // wording can change freely.
  EXPECT_EQ(help.out.rfind("Usage: vetrasc-check [OPTION]... SCRIPT...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("  -W NAME"), std::string::npos) << help.out;
  EXPECT_EQ(RunCheck(".", {"-h"}).out, help.out);
  // The extra "x" shows that --version answers at once and does not go on to look for a script.
  // Only the program name is compared, so a new version number does not break the test.
  const RunResult version = RunCheck(".", {"--version", "x"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vetrasc-check ", 0), 0u) << version.out;
}

// A command line that is refused as a whole, and the reason given for it.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string message;  // the first line on standard error
};

// Names a failing case in gtest's messages, as for the other case types.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

// Status 2 is kept for a wrong command line, so a caller can tell it from status 1, which means
// errors in a script or a file that could not be read or written.
TEST_P(UsageErrorTest, ExitsTwoWithTheReason) {
  // The scripts named in the cases need not exist: the arguments have to be refused before a
  // script is opened, or standard error would hold more than the two lines expected below.
  const RunResult result = RunCheck(".", GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, Lines({"vetrasc-check: " + GetParam().message,
                               "Try 'vetrasc-check --help' for more information."}));
}

// The message quotes the argument as it was understood. -Wno-matrix is quoted as 'no-matrix',
// since neither the full name nor the part after "no-" is a warning. An option that needs a value
// fails when it stands last, even after a script. "--fix -" is refused because there is no file to
// write back to, but adding --dry-run makes it valid, as FixDryRunPrintsADiff shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    testing::ValuesIn(std::vector<UsageCase>{
        {"NoScript", {}, "no script given"},
        {"OnlyOptions", {"-Werror"}, "no script given"},
        {"UnknownWarning",
         {"-Wmatrix", "s.txt"},
         "unknown warning 'matrix' (--list-warnings lists them)"},
        {"UnknownWarningOff",
         {"-Wno-matrix", "s.txt"},
         "unknown warning 'no-matrix' (--list-warnings lists them)"},
        {"UnknownFormat", {"--format=xml", "s.txt"}, "unknown format 'xml' (gnu, msvc or json)"},
        {"MissingArgument", {"s.txt", "-W"}, "option '-W' needs an argument"},
        {"MissingFormat", {"s.txt", "--format"}, "option '--format' needs an argument"},
        {"UnknownShortOption", {"-x", "s.txt"}, "unknown option '-x'"},
        {"UnknownLongOption", {"--werror", "s.txt"}, "unknown option '--werror'"},
        {"ArgumentToFlag", {"--help=yes"}, "option '--help=yes' takes no argument"},
        {"OutputForTwoScripts", {"-o", "s.kvb", "a.txt", "b.txt"}, "-o takes one script, not 2"},
        {"MissingOutput", {"s.txt", "--output"}, "option '--output' needs an argument"},
        {"DryRunAlone", {"--dry-run", "s.txt"}, "--dry-run goes with --fix"},
        {"FixStandardInput",
         {"--fix", "-"},
         "--fix cannot change standard input in place (--dry-run prints a diff)"},
    }),
    CaseName());

// Two missing ';' and a comparison: --fix says what it changed, writes the
// script and reports on it as fixed; --dry-run shows the same as a diff. A
// warning is fixed only in a script that compiles, so that the compiled
// bytes tell that the fix keeps them.
const std::string kFixable = Script("", "Mat00 = Time\nMat01 = Time < 1 + 2;\nMat02 = Time\n");
const std::string kFixed = Script("", "Mat00 = Time;\nMat01 = (Time < 1) + 2;\nMat02 = Time;\n");

// Covers three runs: one that fixes everything, one on the result, which must find nothing more to
// do, and one where an error without a fix remains.
TEST(CheckProgramTest, FixInPlace) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", kFixable);
  const RunResult result = RunCheck(dir.Path(), {"--fix", "s.txt"});
  // The status describes the script after the fixes. Before them the missing semicolons were
  // errors, which would have given 1.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"s.txt:5:13: fixed: Insert ';'",
                               "s.txt:6:9: fixed: Write (a < b) + c, which keeps the meaning",
                               "s.txt:7:13: fixed: Insert ';'",
                               "0 errors, 0 warnings in 1 file, 3 fixes made"}));
  EXPECT_EQ(dir.ReadFile("s.txt"), kFixed);
  const RunResult again = RunCheck(dir.Path(), {"--fix", "s.txt"});
  EXPECT_EQ(again.out, "");
  // The error that stays stops the fixes: the warning before it is kept.
  dir.WriteFile("s.txt", Script("", "Mat01 = Time < 1 + 2;\nMat02 = Tmie;\n"));
  const RunResult failing = RunCheck(dir.Path(), {"--fix", "s.txt"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(dir.ReadFile("s.txt"), Script("", "Mat01 = Time < 1 + 2;\nMat02 = Tmie;\n"));
}

// A dry run has the same fixes to make but sends them to standard output as a unified diff, with
// no "fixed:" lines and no summary.
TEST(CheckProgramTest, FixDryRunPrintsADiff) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", kFixable);
  const RunResult result = RunCheck(dir.Path(), {"--fix", "--dry-run", "s.txt"});
  EXPECT_EQ(result.status, 0);
  const std::string hunk =
      Lines({"@@ -2,7 +2,7 @@", " Input UV;", " Output TexCoord2;", " BeginScript", "-Mat00 = Time",
             "-Mat01 = Time < 1 + 2;", "-Mat02 = Time", "+Mat00 = Time;",
             "+Mat01 = (Time < 1) + 2;", "+Mat02 = Time;", " EndScript"});
  EXPECT_EQ(result.out, Lines({"--- s.txt", "+++ s.txt"}) + hunk);
  // The script on disk must still be the unfixed text, byte for byte.
  EXPECT_EQ(dir.ReadFile("s.txt"), kFixable);
  // Standard input is allowed here because nothing is written back. The diff is the same except
  // for "-" in place of the file name.
  EXPECT_EQ(RunCheck(".", {"--fix", "--dry-run", "-"}, kFixable).out,
            Lines({"--- -", "+++ -"}) + hunk);
}

TEST(CheckProgramTest, FixesInJson) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", Script("", "Mat00 = Time\n"));
  // Fixing and the JSON format work together: the file is still changed, and the fixes go into the
  // document instead of "fixed:" lines.
  const RunResult result = RunCheck(dir.Path(), {"--fix", "--format=json", "s.txt"});
  EXPECT_EQ(result.status, 0);
  const Json document = Json::parse(result.out);
  // The semicolon goes after "Mat00 = Time", which is 12 bytes long, so the column is 13 and the
  // offset is 53 + 12 = 65.
  EXPECT_EQ(document["files"][0]["fixes"],
            Json::parse(R"([{"line":5,"column":13,"offset":65,"title":"Insert ';'"}])"));
  EXPECT_EQ(document["fixesMade"], 1);
}

// The script really is called "-w". Without "--" the name would be taken as the option that
// silences warnings, and the run would end with "no script given" and status 2.
TEST(CheckProgramTest, DashDashEndsOptions) {
  ScopedTempDir dir;
  dir.WriteFile("-w", Script("", "Time;\n"));
  const RunResult result = RunCheck(dir.Path(), {"--", "-w"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            Lines({"-w:5:1: warning: statement has no effect: it is only a name or a number "
                   "[-Wno-effect]",
                   "0 errors, 1 warning in 1 file"}));
}

// A script with options, and whether a run with -o should replace the compiled file that is
// already there.
struct OutputCase {
  std::string name;
  std::string script;
  std::vector<std::string> args;  // before "-o s.kvb s.txt"
  int status;
  bool written;  // else the old s.kvb stays
};

// Names a failing case in gtest's messages, as for the other case types.
void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

// Stateless; each case gets its own directory in the test body, so a file written by one case
// cannot be mistaken for the output of another.
class OutputTest : public testing::TestWithParam<OutputCase> {};

// A written file holds exactly what vetrasc writes for the script.
TEST_P(OutputTest, WritesWhatVetrascWritesOnlyWithoutErrors) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", GetParam().script);
  // The old content lets the test tell an untouched file from one that was emptied, deleted or
  // partly written before the error was found.
  dir.WriteFile("s.kvb", "old");
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"-o", "s.kvb", "s.txt"});
  const RunResult result = RunCheck(dir.Path(), args);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.err, "");
  // After a failed run the old bytes must still be there. There is nothing to compare with vetrasc
  // then, so the test ends here.
  if (!GetParam().written) {
    EXPECT_EQ(dir.ReadFile("s.kvb"), "old");
    return;
  }
  // vetrasc writes under another name, so both results exist side by side and neither program
  // overwrites the other's.
  RunVetrasc(dir.Path(), {"/file", "s.txt", "/out", "by_vetrasc.kvb"});
  // Makes sure there is a reference to compare with. If vetrasc wrote nothing, the test stops here
  // instead of reporting a mismatch that looks like the checker's doing.
  ASSERT_TRUE(dir.ReadFile("by_vetrasc.kvb"));
  EXPECT_EQ(dir.ReadFile("s.kvb"), dir.ReadFile("by_vetrasc.kvb"));
}

// Plain warnings do not hold back the file, but warnings raised by -Werror do, just like compiler
// errors; adding -w removes them, and the file is written again. In "EndsAtNul" the text after the
// NUL byte must not reach the compiled file or cause an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTest,
    testing::ValuesIn(std::vector<OutputCase>{
        {"Clean", Script("", "Mat00 = Time;\n"), {}, 0, true},
        {"Warnings", kTwoWarnings, {}, 0, true},
        {"EndsAtNul", Script("", "Mat00 = 1;\n") + '\0' + "garbage", {}, 0, true},
        {"Error", kOneError, {}, 1, false},
        {"WarningsUnderWerror", kTwoWarnings, {"-Werror"}, 1, false},
        {"SilencedWarningsUnderWerror", kTwoWarnings, {"-Werror", "-w"}, 0, true},
    }),
    CaseName());

// Names vetrasc cannot take: absolute, with spaces, starting with "/".
TEST(CheckProgramTest, OutputTakesAnyName) {
  // Both folders are created first, and the program runs in "." with absolute paths, so the script
  // and the output are found by their full names alone.
  ScopedTempDir dir;
  const std::string script = dir.Join("my scripts/sky one.txt");
  std::filesystem::create_directories(dir.Join("my scripts"));
  std::filesystem::create_directories(dir.Join("compiled files"));
  dir.WriteFile("my scripts/sky one.txt", kTwoWarnings);
  const RunResult result =
      RunCheck(".", {"--output", dir.Join("compiled files/sky one.kvb"), script});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            Lines({script + ":1:12: warning: parameter 'Unused' is never used [-Wunused-parameter]",
                   script + ":5:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]",
                   "0 errors, 2 warnings in 1 file"}));
  // The exact listing proves that the output landed under the name asked for, and that no
  // temporary or misnamed file, such as one cut off at the space, was left beside it.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"compiled files", "compiled files/sky one.kvb",
                                                  "my scripts", "my scripts/sky one.txt"}));
}

// The script is clean, so the status 1 in both runs comes from the output file alone.
TEST(CheckProgramTest, OutputThatCannotBeWrittenFails) {
  ScopedTempDir dir;
  dir.WriteFile("s.txt", Script("", "Mat00 = 1;\n"));
  // The folder "no" does not exist and is not created for the user, so this run fails at opening
  // the file.
  const RunResult missing = RunCheck(dir.Path(), {"-o", "no/s.kvb", "s.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vetrasc-check: no/s.kvb: cannot open for writing\n");
  // /dev/full is a Linux device that opens normally and fails each write with "no space left".
  // Buffered output may show that failure only when it is flushed, so the result has to be checked
  // after the last byte is sent, not just after opening.
  const RunResult full = RunCheck(dir.Path(), {"-o", "/dev/full", "s.txt"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "vetrasc-check: /dev/full: cannot write (the disk may be full)\n");
}

// A report that is lost must not look like a good run: w.txt has only a warning, which would give
// status 0 if the report could be written.
TEST(CheckProgramTest, ReportThatCannotBeWrittenFails) {
  ScopedTempDir dir;
  dir.WriteFile("w.txt", Script("", "Time;\n"));
  RunRequest request;
  request.program = "/bin/sh";
  // A shell sets up the redirection, since the point is to give the checker a standard output that
  // cannot be written. The shell ends with the status of its last command, so the status compared
  // below is the checker's own.
  request.args = {"-c", std::string(VETRASC_CHECK_EXECUTABLE) + " w.txt > /dev/full"};
  request.dir = dir.Path();
  // Calls RunProgram directly, because RunCheck has the checker itself as the program to start and
  // here that is /bin/sh.
  const RunResult result = RunProgram(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vetrasc-check: cannot write the report: No space left on device\n");
}

}  // namespace
}  // namespace vetrasc::check
