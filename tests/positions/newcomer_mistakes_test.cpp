// The mistakes of someone new to the language, each with the exact lines
// vetrasc-check prints, the diagnostics the server publishes (ranges and
// notes), and what vetrasc-check --fix makes of the script.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_files.h"
#include "gtest/gtest.h"
#include "tests/lsp/lsp_session.h"
#include "tests/support/case_name.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

using lsp::Json;

// Runs a table of faulty or suspicious scripts through three routes and compares each with exact
// expected text. Every case is written to a temporary s.txt and checked, its script is opened in a
// language server session, and then the file is checked again with fixing on and the result
// compiled. The helpers flatten both kinds of output into plain strings, so a case can state them
// literally. The checker's positions count from 1 and the server's from 0, so the same spot
// appears as 5:21 in one and 4:20 in the other.
struct Mistake {
  // Identifies the case in failure output through PrintTo.
  std::string name;
  std::string script;
  // Compared as one whole string, so the order of messages and the closing count matter. Notes are
  // not counted: an error with three notes still ends in "1 error". Empty when there is nothing to
  // report.
  std::string check;                // everything vetrasc-check s.txt prints
  // Flat and in order: a diagnostic's notes follow it directly, told apart by two leading spaces.
  // The server's messages carry no "[-W...]" suffix, unlike the checker's.
  std::vector<std::string> server;  // each diagnostic, its notes indented
  // False also demands that the file stay byte for byte the same. A "did you mean" note alone does
  // not make a script fixable: the misspelt names expect false.
  bool fixedCompiles;               // after --fix; a script --fix cannot mend stays as it is
};

// GoogleTest finds this overload through the namespace of Mistake, so it must stay beside the
// type. Without it a failing case would be dumped as raw bytes.
void PrintTo(const Mistake& m, std::ostream* os) {
  *os << m.name;
}

std::string Script(const std::string& params, const std::string& body) {
  return "UserParams " + params + ";\nInput UV;\nOutput TexCoord2;\nBeginScript\n" + body +
         "EndScript\n";
}

// What vetrasc-check prints for s.txt in `dir`, with `fix` as --fix.
std::string Check(const ScopedTempDir& dir, bool fix) {
  // Nothing but the file list and the fix flag is set; the other options keep their defaults.
  check::CheckOptions options;
  options.files = {dir.Join("s.txt")};
  options.fix = fix;
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  // The result is ignored and err is never read: the tests judge only what goes to out.
  check::CheckFiles(options, out, err);
  // After the writes the stream position equals the number of bytes printed, which sizes the
  // buffer. It must be taken before the rewind, which resets it to 0.
  std::string printed(static_cast<size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  // With no output both sides are 0, so a script without messages passes here and gives an empty
  // string.
  EXPECT_EQ(std::fread(printed.data(), 1, printed.size(), out), printed.size());
  std::fclose(out);
  std::fclose(err);
  // Named as the tests name it.
  for (size_t at; (at = printed.find(dir.Join("s.txt"))) != std::string::npos;) {
    // Each pass turns one full path into the bare name, which no longer contains the directory, so
    // the search moves on and the loop ends.
    printed.replace(at, dir.Join("s.txt").size(), "s.txt");
  }
  return printed;
}

// Gives "line:character-line:character" with the server's numbers unchanged. The end is exclusive:
// 'Sped' in "Mat30 = Time * Sped;" is 4:15-4:19, and equal ends such as 4:20-4:20 mark a point
// between characters.
std::string Range(const Json& range) {
  std::ostringstream text;
  text << range["start"]["line"] << ":" << range["start"]["character"] << "-"
       << range["end"]["line"] << ":" << range["end"]["character"];
  return text.str();
}

// Uses a new session for each call, so no open document carries over between cases. The script is
// passed as text and the temporary file plays no part.
std::vector<std::string> Served(const std::string& script) {
  lsp::LspSession session;
  session.Initialize();
  std::vector<std::string> lines;
  for (const Json& d : session.Open(script)) {
    // Severity 1 is Error in the protocol; any other value is labelled a warning here.
    const std::string kind = d["severity"] == 1 ? "error " : "warning ";
    lines.push_back(kind + Range(d["range"]) + " " + d["message"].get<std::string>());
    // The key is optional, so a diagnostic without notes falls back to an empty array and adds no
    // further lines.
    for (const Json& note : d.value("relatedInformation", Json::array())) {
      lines.push_back("  " + Range(note["location"]["range"]) + " " +
                      note["message"].get<std::string>());
    }
  }
  return lines;
}

class NewcomerTest : public testing::TestWithParam<Mistake> {};

// The order matters: the plain check has to read the script before the fixing run may rewrite
// s.txt.
TEST_P(NewcomerTest, CheckServerAndFix) {
  const Mistake& m = GetParam();
  ScopedTempDir dir;
  dir.WriteFile("s.txt", m.script);
  EXPECT_EQ(Check(dir, false), m.check);
  EXPECT_EQ(Served(m.script), m.server);
  // Run for its effect on the file; its printed output is not compared.
  Check(dir, true);
  // An unreadable file becomes an empty string, which then has to face the expectations below.
  const std::string fixed = dir.ReadFile("s.txt").value_or("");
  // The fixed text is printed on failure, since the flag alone would not show what the fix
  // produced.
  EXPECT_EQ(Compile(fixed).succeeded, m.fixedCompiles) << fixed;
  if (!m.fixedCompiles) {
    // Failing to compile is not enough: this also catches a partial fix written to a script that
    // remains broken.
    EXPECT_EQ(fixed, m.script);
  }
}

// The parameter list for cases whose fault lies in the body. Cases with a fault in the header or
// in EndScript spell out the whole script instead.
const std::string kParams = "Speed";

// Columns come from counting characters. "Mat30 = Time * Speed" is 20 long, so its missing
// semicolon is at 4:20 for the server and 5:21 for the checker. Notes have positions of their own:
// without EndScript, the error sits after the last statement at 4:14, while the note points to the
// end of the text at 6:0, past the blank line. Changing a script's spacing or line breaks means
// updating both expected lists.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, NewcomerTest,
    testing::ValuesIn(std::vector<Mistake>{
        {"MissingSemicolon",
         Script(kParams, "Mat30 = Time * Speed\nMat31 = Time;\n"),
         Lines({"s.txt:5:21: error: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:20-4:20 Expected semicolon at end of line"},
         true},
        {"MissingSemicolonBeforeEndScript",
         Script(kParams, "Mat30 = Time * Speed\n"),
         Lines({"s.txt:5:21: error: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:20-4:20 Expected semicolon at end of line"},
         true},
        {"MissingSemicolonInTheHeader",
         "UserParams Speed\nInput UV\nOutput TexCoord2;\nBeginScript\nMat30 = Speed;\nEndScript\n",
         Lines({"s.txt:1:17: error: Invalid syntax in parameter list: Proper format: ParamList "
                "Var1, Var2, ...;",
                "s.txt:2:1: note: 'ParamList' is the keyword UserParams: UserParams Var1, Var2, "
                "...;",
                "s.txt:2:1: note: the list of parameters ends with ';' before 'Input'",
                "1 error, 0 warnings in 1 file"}),
         {"error 0:16-0:16 Invalid syntax in parameter list: Proper format: ParamList Var1, "
          "Var2, ...;",
          "  1:0-1:5 'ParamList' is the keyword UserParams: UserParams Var1, Var2, ...;",
          "  1:0-1:5 the list of parameters ends with ';' before 'Input'"},
         true},
        {"UnknownName",
         Script(kParams, "Mat30 = Time * Sped;\n"),
         Lines({"s.txt:5:16: error: Invalid variable found",
                "s.txt:5:16: note: 'Sped' is not a parameter, register or function; did you "
                "mean 'Speed'?",
                "s.txt:5:16: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:15-4:19 Invalid variable found",
          "  4:15-4:19 'Sped' is not a parameter, register or function; did you mean 'Speed'?",
          "  4:15-4:19 Expected semicolon at end of line"},
         false},
        {"MisspeltBuiltin",
         Script(kParams, "Mat30 = Tmie * Speed;\n"),
         Lines({"s.txt:5:9: error: Invalid variable found",
                "s.txt:5:9: note: 'Tmie' is not a parameter, register or function; did you mean "
                "'Time'?",
                "s.txt:5:9: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:8-4:12 Invalid variable found",
          "  4:8-4:12 'Tmie' is not a parameter, register or function; did you mean 'Time'?",
          "  4:8-4:12 Expected semicolon at end of line"},
         false},
        {"ParameterInTheWrongCase",
         Script(kParams, "Mat30 = Time * speed;\n"),
         Lines({"s.txt:5:16: error: Invalid variable found",
                "s.txt:5:16: note: 'speed' is not a parameter, register or function; did you "
                "mean 'Speed'? (parameter names are case-sensitive)",
                "s.txt:5:16: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:15-4:20 Invalid variable found",
          "  4:15-4:20 'speed' is not a parameter, register or function; did you mean 'Speed'? "
          "(parameter names are case-sensitive)",
          "  4:15-4:20 Expected semicolon at end of line"},
         false},
        {"EndForEndScript",
         "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat30 = Speed;\nEnd\n",
         Lines({"s.txt:6:1: error: Invalid variable found",
                "s.txt:6:1: note: 'End' is not a parameter, register or function; did you mean "
                "'EndScript'?",
                "s.txt:6:1: note: Invalid token",
                "s.txt:6:1: note: Expected semicolon at end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 5:0-5:3 Invalid variable found",
          "  5:0-5:3 'End' is not a parameter, register or function; did you mean 'EndScript'?",
          "  5:0-5:3 Invalid token", "  5:0-5:3 Expected semicolon at end of line"},
         false},
        {"NoFirstLine",
         "Input UV;\nOutput TexCoord2;\nBeginScript\nMat30 = Time;\nEndScript\n",
         Lines({"s.txt:1:1: error: Expected token ParamList",
                "s.txt:1:1: note: 'ParamList' is the keyword UserParams, which starts every script",
                "s.txt:1:1: note: the sections come in the order UserParams, Input, Output, "
                "BeginScript, EndScript",
                "1 error, 0 warnings in 1 file"}),
         {"error 0:0-0:5 Expected token ParamList",
          "  0:0-0:5 'ParamList' is the keyword UserParams, which starts every script",
          "  0:0-0:5 the sections come in the order UserParams, Input, Output, BeginScript, "
          "EndScript"},
         false},
        // No comma is needed between parameters: nothing to say.
        {"MissingComma", Script("Speed Scale", "Mat30 = Time * Speed * Scale;\n"), "", {}, true},
        {"SectionOutOfOrder",
         "UserParams Speed;\nOutput TexCoord2;\nInput UV;\nBeginScript\nMat30 = "
         "Speed;\nEndScript\n",
         Lines({"s.txt:1:18: error: Expected token Input",
                "s.txt:2:1: note: the sections come in the order UserParams, Input, Output, "
                "BeginScript, EndScript",
                "1 error, 0 warnings in 1 file"}),
         {"error 0:17-0:17 Expected token Input",
          "  1:0-1:6 the sections come in the order UserParams, Input, Output, BeginScript, "
          "EndScript"},
         false},
        {"UnclosedParenthesis",
         Script(kParams, "Mat30 = Sin(Time * Speed;\n"),
         Lines({"s.txt:5:25: error: Unable to find matching parenthesis before end of line",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:24-4:24 Unable to find matching parenthesis before end of line"},
         false},
        {"MissingEndScript",
         "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat30 = Speed;\n\n",
         Lines({"s.txt:5:15: error: Invalid token found",
                "s.txt:7:1: note: the script ends before EndScript",
                "1 error, 0 warnings in 1 file"}),
         {"error 4:14-4:14 Invalid token found", "  6:0-6:0 the script ends before EndScript"},
         false},
        {"MisspeltOutputForm",
         "UserParams Speed;\nInput UV;\nOutput TexCoord;\nBeginScript\nMat30 = Speed;\nEndScript\n",
         Lines({"s.txt:3:8: error: Invalid input type",
                "s.txt:3:8: note: 'TexCoord' is not an output form: TexCoord2, TexCoord3, "
                "TexCoord3Proj or TexCoord4Proj",
                "1 error, 0 warnings in 1 file"}),
         {"error 2:7-2:15 Invalid input type",
          "  2:7-2:15 'TexCoord' is not an output form: TexCoord2, TexCoord3, TexCoord3Proj or "
          "TexCoord4Proj"},
         false},
        // Warnings whose fixes keep the compiled file.
        {"ComparisonFirst",
         Script(kParams, "Mat30 = Speed < 1 + 2;\n"),
         Lines({"s.txt:5:19: warning: '+' applies to the result of '<': a < b + c groups as "
                "(a < b) + c [-Wcomparison-precedence]",
                "0 errors, 1 warning in 1 file"}),
         {"warning 4:18-4:19 '+' applies to the result of '<': a < b + c groups as (a < b) + c"},
         true},
        {"TextAfterEndScript",
         Script(kParams, "Mat30 = Speed;\n") + "notes for later\n",
         Lines({"s.txt:7:1: warning: text after EndScript is ignored [-Wafter-end]",
                "0 errors, 1 warning in 1 file"}),
         {"warning 6:0-6:5 text after EndScript is ignored"},
         true},
    }),
    CaseName());

}  // namespace
}  // namespace vetrasc
