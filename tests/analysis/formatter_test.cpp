// The formatter: messy scripts and the one text each becomes, scripts with
// errors left alone, and over the fuzz corpus and the generated scripts the
// properties that make it safe to run on save.
#include "analysis/formatter.h"

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/script_model.h"
#include "bench/script_shapes.h"
#include "compiler/compile.h"
#include "gtest/gtest.h"
#include "tests/analysis/random_scripts.h"
#include "tests/support/case_name.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// One row of the table: `text` is the script as written, and `formatted` is the exact text
// expected back, whatever follows the end of the script included.
struct FormatRow {
  const char* name;
  std::string text;
  std::string formatted;
};

// Already in canonical form, so the formatter must give these four lines back as they are, and a
// row that starts with them tests only what follows.
const std::string kHeader = "UserParams a, b;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

// Each statement passed in must end in its own line feed, since "EndScript" is appended directly:
// Body("") puts it on the line after "BeginScript".
std::string Body(const std::string& statements) {
  return kHeader + statements + "EndScript\n";
}

class FormatTable : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatTable, GivesTheCanonicalText) {
  const FormatRow& row = GetParam();
  const FormatResult result = FormatScript(row.text);
  // The streamed message is evaluated only when the assertion fails, so errors.at(0) is not
  // reached for a script that was formatted.
  ASSERT_TRUE(result.formatted) << result.errors.at(0).message;
  EXPECT_EQ(result.text, row.formatted);
  EXPECT_EQ(FormatScript(result.text).text, result.text);
  // Compares the compiled bytes as well as the text, so a row whose expected text changes the
  // script's meaning fails even when the formatter produces exactly that text.
  EXPECT_EQ(Compile(result.text).bytes, Compile(row.text).bytes);
}

// Some rows turn on meaning, not looks. With a parameter named Sin, the call sin(Sin) must stay in
// lower case, because "Sin" would then name the parameter; COS still becomes Cos, because the
// parameter there is "cos". In "- a - - -b" the first minus is unary, the second follows an
// operand and is binary, and the last two are unary again, which gives "-a - --b". A ";" ends the
// line even inside an open parenthesis, so "(a = 3;" and "Time)" stand on two lines. After
// "EndScript" even a "\r\n" stays.
INSTANTIATE_TEST_SUITE_P(
    FormatterTest, FormatTable,
    testing::Values(
        FormatRow{"header_on_one_line",
                  "userparams a b ;input uv;OUTPUT texcoord2 ; beginscript endscript\n",
                  Body("")},
        FormatRow{"spaces_around_operators_none_inside_parentheses",
                  kHeader + "mat30=( a+b )*-a;Mat31 = sin(  time%2 )<b;\nEndScript\n",
                  Body("Mat30 = (a + b) * -a;\nMat31 = Sin(Time % 2) < b;\n")},
        FormatRow{"built_in_names_in_their_case",
                  kHeader + "mat1 = TIME + elapsed + levelOffsetX + DEGTORAD(1) + sqrsin(2);\n"
                            "MATERIAL = Matrix;\nEndScript\n",
                  Body("Mat1 = Time + Elapsed + LevelOffsetX + DegToRad(1) + SqrSin(2);\n"
                       "MATERIAL = Matrix;\n")},
        FormatRow{"a_parameter_spelt_like_a_function_keeps_the_calls",
                  "UserParams Sin, cos;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
                  "Mat00 = sin(Sin) + COS(cos) + tan(1);\nEndScript\n",
                  "UserParams Sin, cos;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
                  "Mat00 = sin(Sin) + Cos(cos) + Tan(1);\nEndScript\n"},
        FormatRow{"parameters_get_commas_but_one_word_stays_one",
                  "UserParams a b,c my_var;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
                  "EndScript\n",
                  "UserParams a, b, c, my_var;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
                  "EndScript\n"},
        FormatRow{"unary_and_binary_minus",
                  kHeader + "Mat00 = - a - - -b*-(a-b);\n-a;\nEndScript\n",
                  Body("Mat00 = -a - --b * -(a - b);\n-a;\n")},
        FormatRow{"numbers_as_written", kHeader + "Mat00 = 007 + 5. + 1.2.3+0.50;\nEndScript\n",
                  Body("Mat00 = 007 + 5. + 1.2.3 + 0.50;\n")},
        FormatRow{"each_statement_on_its_own_line",
                  kHeader + "  a = 1;b = 2;\n\tMat00 =\n  a\n  +\n  b ;\nEndScript\n",
                  Body("a = 1;\nb = 2;\nMat00 = a + b;\n")},
        FormatRow{"nested_assignments_and_open_parentheses_kept",
                  kHeader + "sin( a=2 );b = ( a = 3 ;Time ) ;\nEndScript\n",
                  Body("Sin(a = 2);\nb = (a = 3;\nTime);\n")},
        FormatRow{"comments_where_they_stand",
                  "# top\n\n\nUserParams a;   # trailing\n# own line\nInput UV;\nOutput TexCoord2;\n"
                  "BeginScript\nMat00 = a +# inside\n  a;\n  # indented\nEndScript\n",
                  "# top\n\nUserParams a; # trailing\n# own line\nInput UV;\nOutput TexCoord2;\n"
                  "BeginScript\nMat00 = a + # inside\na;\n# indented\nEndScript\n"},
        FormatRow{"runs_of_blank_lines_become_one",
                  "\n\n" + kHeader + "a = 1;\n\n\n\nb = 2;\n   \n\t\nMat00 = a;\n\n\nEndScript\n",
                  Body("a = 1;\n\nb = 2;\n\nMat00 = a;\n\n")},
        FormatRow{"text_after_the_end_byte_for_byte",
                  kHeader + "EndScript  this ( is not ; read\r\n\n\n#x",
                  kHeader + "EndScript  this ( is not ; read\r\n\n\n#x"},
        FormatRow{"nothing_after_the_end", kHeader + "a = 1;EndScript",
                  kHeader + "a = 1;\nEndScript"},
        FormatRow{"line_ends_become_line_feeds",
                  WithCrLf("# note \nUserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
                           "\na = 1; # one\nEndScript\n"),
                  "# note \nUserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\n\n"
                  "a = 1; # one\nEndScript\r\n"},
        FormatRow{"carriage_returns_that_end_a_comment_end_its_line",
                  "# one\r\r\n# two \r\r\r\n" + kHeader + "EndScript\n",
                  "# one\n# two \n" + kHeader + "EndScript\n"}),
    CaseName());

TEST(FormatterTest, ScriptWithErrorsIsLeftAlone) {
  // The name foo is what stops the compile. The lower-case mat00 is there to show that nothing was
  // touched: a formatter that went ahead regardless would write Mat00, and the text comparison
  // would fail.
  const std::string text = kHeader + "mat00 = foo;\nEndScript\n";
  const FormatResult result = FormatScript(text);
  EXPECT_FALSE(result.formatted);
  EXPECT_EQ(result.text, text);
  EXPECT_TRUE(result.edits.empty());
  // The formatter must report as many errors as the compiler does for the same text. The sizes are
  // compared before errors[0] is read.
  ASSERT_EQ(result.errors.size(), Compile(text).diagnostics.size());
  EXPECT_EQ(result.errors[0].message, "Invalid variable found");
}

// Edits applied one at a time, from the last back, each keep the bytes.
TEST(FormatterTest, EachEditAloneKeepsTheBytes) {
  // Mixes keywords in the wrong case, a missing comma, statements run together, comments, blank
  // lines and an end without a line feed, so that the edits are of several kinds.
  const std::string text =
      "userparams a b;input uv;output texcoord2;beginscript # c\n"
      "mat00=sin(a)  +b;  # d\n\n\n-a;endscript";
  const FormatResult result = FormatScript(text);
  ASSERT_TRUE(result.formatted);
  // Guards the loop below, which would prove little if the formatter returned one edit that
  // replaced the whole text.
  ASSERT_GT(result.edits.size(), 5u);
  const std::vector<uint8_t> bytes = Compile(text).bytes;
  std::string all = text;
  // Offsets refer to the original text, so the edits are applied to `all` from the last back: a
  // comma put in after the first parameter would move everything behind it by one, but by then the
  // later edits are done.
  for (auto edit = result.edits.rbegin(); edit != result.edits.rend(); ++edit) {
    // A fresh copy for each edit, so that an edit which changes the meaning can't be hidden by
    // another that changes it back.
    std::string one = text;
    one.replace(edit->offset, edit->length, edit->text);
    EXPECT_EQ(Compile(one).bytes, bytes) << one;
    all.replace(edit->offset, edit->length, edit->text);
  }
  // All the edits together must give exactly the formatted text, which also requires them to be in
  // ascending order and not to overlap.
  EXPECT_EQ(all, result.text);
}

// The fuzz corpus's scripts and the benchmarks' generated ones.
std::vector<std::string> PropertyScripts() {
  // Nothing is filtered here: scripts that don't compile stay in, and the property test checks
  // them in its own branch.
  std::vector<std::string> scripts;
  for (const std::filesystem::path& path : CorpusScripts()) {
    scripts.push_back(FileContents(path).value_or(""));
  }
  for (const bench::Shape shape : {bench::Shape::Comments, bench::Shape::NoCode,
                                   bench::Shape::Nesting}) {
    scripts.push_back(bench::MakeShape(shape, 20'000).script);
  }
  // The chain's length and the assignment's depth come from the code's own limits, not from
  // numbers written here, so these scripts move with the limits.
  scripts.push_back(bench::MakeLeftChain(bench::LeftChainTermsThatFit()).script);
  scripts.push_back(bench::MakeNestedAssignment(kMaxNesting).script);
  scripts.push_back(bench::MakeNestedLines(4'000, 30).script);
  return scripts;
}

// The comments, each without the carriage returns that end its line.
std::vector<std::string> CommentsOf(const std::string& text, const ScriptModel& model) {
  std::vector<std::string> comments;
  for (const TextSpan& comment : model.Comments()) {
    // The formatter drops carriage returns before a line end, so "# one\r\r\n" comes back as "#
    // one\n" and only the stripped forms can be equal. Spaces before the carriage returns are kept
    // and compared.
    std::string kept = text.substr(comment.offset, comment.length);
    while (kept.ends_with('\r')) kept.pop_back();
    comments.push_back(kept);
  }
  return comments;
}

std::string AfterEnd(const std::string& text, const ScriptModel& model) {
  // Stops at the first "EndScript". The model goes on listing tokens after it, and the same word
  // could appear again in the text that follows.
  for (const ScriptToken& token : model.Tokens()) {
    if (token.kind == TokenKind::EndScript) return text.substr(token.span.offset + token.span.length);
  }
  return "";
}

// What compiles compiles to the same bytes once formatted; formatting again
// changes nothing; comments and the text after "EndScript" are kept byte for
// byte. What does not compile is left as it is.
TEST(FormatterTest, PropertiesOverCorpusAndGeneratedScripts) {
  std::vector<std::string> scripts = PropertyScripts();
  // The fixed seed makes a failure repeatable. The loop variable is a non-const reference so that
  // each string can be moved out of the temporary vector.
  for (std::string& random : RandomScripts(11, 300)) scripts.push_back(std::move(random));
  for (const std::string& text : scripts) {
    // Names the failing script by its first 200 characters, as the generated ones can be very
    // long.
    SCOPED_TRACE(text.substr(0, 200));
    const CompileResult compiled = Compile(text);
    const FormatResult result = FormatScript(text);
    // The formatter must accept exactly what the compiler accepts. A mismatch ends the whole test,
    // since the checks below depend on which of the two cases holds.
    ASSERT_EQ(result.formatted, compiled.succeeded);
    if (!compiled.succeeded) {
      EXPECT_EQ(result.text, text);
      continue;
    }
    EXPECT_EQ(Compile(result.text).bytes, compiled.bytes);
    EXPECT_EQ(FormatScript(result.text).text, result.text);
    const ScriptModel before(text);
    const ScriptModel after(result.text);
    EXPECT_EQ(CommentsOf(result.text, after), CommentsOf(text, before));
    EXPECT_EQ(AfterEnd(result.text, after), AfterEnd(text, before));
  }
}

}  // namespace
}  // namespace vetrasc
