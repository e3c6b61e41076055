// Code actions and rename: what each quick fix makes of a script, rename's
// edits and refusals, and that edits are tied to the document's version.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/lsp/lsp_session.h"
#include "tests/support/case_name.h"

namespace vetrasc::lsp {
namespace {

constexpr char kHeader[] = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

// The text a client makes of `text` with a WorkspaceEdit's edits, which
// must be for `version` of kUri.
std::string Applied(const std::string& text, const Json& edit, int64_t version = 1) {
  // The edit must name exactly one document, and its version is checked because a client may
  // refuse edits made for another one.
  const Json& changes = edit.at("documentChanges");
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["textDocument"]["uri"], kUri);
  EXPECT_EQ(changes[0]["textDocument"]["version"], version);
  // Offsets are all taken from the text before any edit, since the ranges of a WorkspaceEdit refer
  // to that text and not to the result of the edits listed earlier.
  const LineIndex lines(text);
  struct Replace {
    size_t start;
    size_t end;
    std::string text;
  };
  std::vector<Replace> replaces;
  for (const Json& e : changes[0]["edits"]) {
    const Range range = *ParseRange(&e["range"]);
    replaces.push_back({lines.ToOffset(range.start, PositionEncoding::Utf16),
                        lines.ToOffset(range.end, PositionEncoding::Utf16), e["newText"]});
  }
  std::string edited = text;
  // Works from the end of the text to its start, so a replacement does not shift the offsets still
  // to be used. Replacing the Speed at offset 11 by Rate first would move every later use one byte
  // to the left.
  std::stable_sort(replaces.begin(), replaces.end(),
                   [](const Replace& a, const Replace& b) { return a.start > b.start; });
  for (const Replace& r : replaces) edited.replace(r.start, r.end - r.start, r.text);
  return edited;
}

// The code actions over the whole text, the diagnostics asked for by range.
Json Actions(LspSession& session, const std::string& text, Json context = Json::object()) {
  const LineIndex lines(text);
  // From the first character to the end of the text, so the range leaves out no diagnostic. The
  // text must equal the server's copy, or the end position would be wrong.
  const Range all = {{0, 0}, lines.ToPosition(text.size(), PositionEncoding::Utf16)};
  // The protocol requires this field in the context, so callers that pass only a filter, or
  // nothing, get an empty list. Diagnostics given by the caller are kept.
  if (!context.contains("diagnostics")) context["diagnostics"] = Json::array();
  const Json reply = session.Request(
      "textDocument/codeAction",
      {{"textDocument", {{"uri", kUri}}}, {"range", RangeJson(all)}, {"context", context}});
  return reply["result"];
}

struct FixCase {
  std::string name;
  std::string text;
  std::string title;  // of the action taken
  std::string fixed;  // what it makes of the text
  bool compiles;      // the fixed text has no error
};

// GoogleTest finds this by its name and the argument's namespace, and then shows a failing case by
// name.
void PrintTo(const FixCase& c, std::ostream* os) {
  *os << c.name;
}

class QuickFixTest : public testing::TestWithParam<FixCase> {};

// Takes one fix the way a client would: opens the script, picks the action by its title, applies
// the edit and opens the result. The text is compared exactly, and the second open shows whether
// the fix left an error behind.
TEST_P(QuickFixTest, MakesTheText) {
  const FixCase& c = GetParam();
  LspSession session;
  session.Initialize();
  // The script must give at least one diagnostic, or there would be nothing to fix.
  ASSERT_NE(session.Open(c.text), Json::array());
  const Json actions = Actions(session, c.text);
  const auto taken = std::find_if(actions.begin(), actions.end(),
                                  [&](const Json& a) { return a["title"] == c.title; });
  // Stops the test here, because the lines below read through the iterator, which must not be the
  // end.
  ASSERT_NE(taken, actions.end()) << actions.dump(1);
  EXPECT_EQ((*taken)["kind"], "quickfix");
  ASSERT_EQ((*taken)["diagnostics"].size(), 1u);
  const std::string fixed = Applied(c.text, (*taken)["edit"]);
  EXPECT_EQ(fixed, c.fixed);
  const Json after = session.Open(fixed);
  // Severity 1 is the protocol's Error. Warnings may remain in a fixed text, so the diagnostics
  // need not be empty.
  const bool errors =
      std::any_of(after.begin(), after.end(), [](const Json& d) { return d["severity"] == 1; });
  EXPECT_EQ(!errors, c.compiles) << after.dump(1);
}

// A std::string, because two character arrays cannot be joined with +.
const std::string kHead = kHeader;

// The comparison cases show that < binds tighter than +: Speed < 1 + 2 means (Speed < 1) + 2, and
// the titles use a, b and c for the operands. Fixes that rename touch only the parameter's own
// spelling: in Time * time just the second name becomes userTime, and in Sin * sin(Time) the
// function call stays. Commenting out the end leaves a line that is already a comment as it was.
INSTANTIATE_TEST_SUITE_P(
    Fixes, QuickFixTest,
    testing::ValuesIn(std::vector<FixCase>{
        {"MissingSemicolon", kHead + "Mat30 = Time * Speed\nMat31 = Time;\nEndScript\n",
         "Insert ';'", kHead + "Mat30 = Time * Speed;\nMat31 = Time;\nEndScript\n", true},
        {"MissingSemicolonInTheHeader",
         "UserParams;\nInput UV\nOutput TexCoord2;\nBeginScript\n"
         "Mat00 = 1;\nEndScript\n",
         "Insert ';'",
         "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat00 = 1;\n"
         "EndScript\n",
         true},
        {"UnclosedParenthesis", kHead + "Mat30 = Sin(Time * Speed;\nEndScript\n", "Insert ')'",
         kHead + "Mat30 = Sin(Time * Speed);\nEndScript\n", true},
        {"MisspeltParameter", kHead + "Mat30 = Time * Sped;\nEndScript\n", "Replace with 'Speed'",
         kHead + "Mat30 = Time * Speed;\nEndScript\n", true},
        {"ParameterInTheWrongCase", kHead + "Mat30 = Time * speed;\nEndScript\n",
         "Replace with 'Speed'", kHead + "Mat30 = Time * Speed;\nEndScript\n", true},
        {"MisspeltFunction", kHead + "Mat30 = Sinn(Speed);\nEndScript\n", "Replace with 'Sin'",
         kHead + "Mat30 = Sin(Speed);\nEndScript\n", true},
        {"EndForEndScript", kHead + "Mat30 = Speed;\nEnd\n", "Replace with 'EndScript'",
         kHead + "Mat30 = Speed;\nEndScript\n", true},
        {"MisspeltInputSource",
         "UserParams;\nInput UVV;\nOutput TexCoord2;\nBeginScript\nEndScript\n",
         "Replace with 'UV'", "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nEndScript\n",
         true},
        {"ComparisonAsItGroups", kHead + "Mat30 = Speed < 1 + 2;\nEndScript\n",
         "Write (a < b) + c, which keeps the meaning",
         kHead + "Mat30 = (Speed < 1) + 2;\nEndScript\n", true},
        {"ComparisonTheOtherWay", kHead + "Mat30 = Speed * 2 > Time - 1;\nEndScript\n",
         "Write a > (b - c)", kHead + "Mat30 = Speed * 2 > (Time - 1);\nEndScript\n", true},
        {"SplitName",
         "UserParams my_speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = Time * my_speed;\nEndScript\n",
         "Rename 'my_speed' to 'mySpeed'",
         "UserParams mySpeed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = Time * mySpeed;\nEndScript\n",
         true},
        {"HiddenByABuiltin",
         "UserParams time;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = Time * time;\nEndScript\n",
         "Rename 'time' to 'userTime'",
         "UserParams userTime;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = Time * userTime;\nEndScript\n",
         true},
        {"HidingAFunction",
         "UserParams Sin;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = Sin * sin(Time);\nEndScript\n",
         "Rename 'Sin' to 'userSin'",
         "UserParams userSin;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
         "Mat30 = userSin * sin(Time);\nEndScript\n",
         true},
        {"AfterEndCommentedOut", kHead + "Mat30 = Speed;\nEndScript junk\nmore ; (\n# kept\n",
         "Comment out the text after EndScript",
         kHead + "Mat30 = Speed;\nEndScript # junk\n# more ; (\n# kept\n", true},
        {"AfterEndRemoved", kHead + "Mat30 = Speed;\nEndScript junk\nmore ; (\n",
         "Remove the text after EndScript", kHead + "Mat30 = Speed;\nEndScript\n", true},
        {"MatrixNameMeant", kHead + "Mat3O = Speed;\nEndScript\n", "Replace 'Mat3O' with 'Mat30'",
         kHead + "Mat30 = Speed;\nEndScript\n", true},
        {"MatrixNameAsNamed", kHead + "mat1 = Speed;\nEndScript\n", "Replace 'mat1' with 'Mat01'",
         kHead + "Mat01 = Speed;\nEndScript\n", true},
    }),
    CaseName());

// Each fix belongs to one diagnostic, the one it fixes.
TEST(CodeActionTest, TiedToTheirDiagnostics) {
  // The statement has two faults but gets three actions: one for the matrix name and two rewrites
  // of the comparison, which both answer the second diagnostic. Of these two only the first is
  // preferred, since a client may apply a preferred action without asking which one is meant.
  LspSession session;
  session.Initialize();
  const std::string text = kHead + "Mat3O = Speed < 1 + 2;\nEndScript\n";
  const Json published = session.Open(text);
  const Json actions = Actions(session, text);
  ASSERT_EQ(actions.size(), 3u) << actions.dump(1);
  EXPECT_EQ(actions[0]["diagnostics"][0], published[0]);  // matrix-name
  EXPECT_EQ(actions[1]["diagnostics"][0], published[1]);  // comparison-precedence
  EXPECT_EQ(actions[2]["diagnostics"][0], published[1]);
  EXPECT_EQ(actions[1]["isPreferred"], true);
  EXPECT_EQ(actions[2]["isPreferred"], false);
  // Only the kinds asked for.
  EXPECT_EQ(Actions(session, text, {{"only", {"refactor"}}}), Json::array());
  EXPECT_EQ(Actions(session, text, {{"only", {"quickfix"}}}).size(), 3u);
}

// An action is for the version it was computed on; after a change the old
// diagnostic names nothing, and the new actions are for the new version.
TEST(CodeActionTest, EditsAreForTheirVersion) {
  // The same script goes through two versions. Each edit must carry the version whose positions it
  // uses, or a client could apply it to text that has moved.
  LspSession session;
  session.Initialize();
  const std::string text = kHead + "Mat30 = Speed\nEndScript\n";
  const Json old = session.Open(text);
  const Json first = Actions(session, text);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["edit"]["documentChanges"][0]["textDocument"]["version"], 1);
  // A blank line before the statement: version 2.
  const Json change = {{"range", RangeJson({{4, 0}, {4, 0}})}, {"text", "\n"}};
  session.Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                            {"contentChanges", Json::array({change})}});
  const std::string changed = kHead + "\nMat30 = Speed\nEndScript\n";
  // The range is empty and at the very start, away from the statement, so an action could come
  // only from the old diagnostics handed back. They match nothing in version 2, and the list is
  // empty.
  const Json request = {{"textDocument", {{"uri", kUri}}},
                        {"range", RangeJson({{0, 0}, {0, 0}})},
                        {"context", {{"diagnostics", old}}}};
  EXPECT_EQ(session.Request("textDocument/codeAction", request)["result"], Json::array());
  const Json now = Actions(session, changed);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(Applied(changed, now[0]["edit"], 2), kHead + "\nMat30 = Speed;\nEndScript\n");
}

// Gives back the whole reply and not just the result, so that callers can also look at an error.
Json Rename(LspSession& session, Position at, const std::string& name) {
  return session.Request(
      "textDocument/rename",
      {{"textDocument", {{"uri", kUri}}}, {"position", PositionJson(at)}, {"newName", name}});
}

// Renaming from the declaration must change it and each use spelt the same. The name speed in the
// last statement differs in case and stays, although it is close to the parameter's.
TEST(RenameTest, DeclarationAndEveryUse) {
  LspSession session;
  session.Initialize();
  const std::string text = kHead + "Mat30 = Time * Speed;\nMat31 = Speed + speed;\nEndScript\n";
  session.Open(text);
  // On the second use of Speed.
  const Json prepared = session.At("textDocument/prepareRename", {5, 9});
  EXPECT_EQ(prepared["range"], RangeJson({{5, 8}, {5, 13}}));
  EXPECT_EQ(prepared["placeholder"], "Speed");
  const Json renamed = Rename(session, {0, 13}, "Rate");
  EXPECT_EQ(Applied(text, renamed["result"]),
            "UserParams Rate;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
            "Mat30 = Time * Rate;\nMat31 = Rate + speed;\nEndScript\n");
}

TEST(RenameTest, RefusedWithAReason) {
  LspSession session;
  session.Initialize();
  session.Open(
      "UserParams Speed, Scale;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
      "Mat30 = Time * Speed * Scale;\nEndScript\n");
  // The second field is only a part of the expected message, so the wording around it may change.
  struct Case {
    std::string name;
    std::string says;
  };
  // Each name fails for a reason of its own. The built-ins time and sin are refused whatever their
  // case, 22 is a number while 2x falls into two tokens, and 256 letters are one more than the
  // compiler keeps.
  const Case cases[] = {
      {"", "a parameter needs a name"},
      {"new speed", "'new speed' is not one word of letters and digits"},
      {"my_speed", "'my_speed' would be split into 3 tokens: 'my', '_', 'speed'"},
      {"2x", "'2x' would be split into 2 tokens: '2', 'x'"},
      {"22", "'22' is a number"},
      {"_", "'_' is not one word of letters and digits"},
      {"input", "'input' is a keyword"},
      {"time", "'time' names the register Time"},
      {"Material", "'Material' begins with Mat, so it names a matrix register"},
      {"sin", "'sin' names the function Sin"},
      {"Scale", "'Scale' is already a parameter"},
      {std::string(256, 'a'), "the 255 characters the compiler keeps of a name"},
  };
  for (const Case& c : cases) {
    const Json reply = Rename(session, {0, 12}, c.name);
    // Must hold before the error is read, since a const Json may not be indexed with a key it
    // lacks.
    ASSERT_TRUE(reply.contains("error")) << c.name;
    EXPECT_EQ(reply["error"]["code"], kRequestFailed);
    EXPECT_NE(reply["error"]["message"].get<std::string>().find(c.says), std::string::npos)
        << reply["error"]["message"];
  }
  // Not a parameter: a built-in, a keyword, a blank.
  for (const Position at : {Position{4, 9}, Position{1, 2}, Position{4, 5}}) {
    const Json prepared =
        session.Request("textDocument/prepareRename",
                        {{"textDocument", {{"uri", kUri}}}, {"position", PositionJson(at)}});
    // Without an error in the reply this yields 0, so a rename wrongly allowed shows as a failed
    // comparison.
    EXPECT_EQ(prepared.value("error", Json::object()).value("code", 0), kRequestFailed)
        << prepared.dump();
  }
  // The same name again, or another case of it, is fine.
  EXPECT_TRUE(Rename(session, {0, 12}, "speed").contains("result"));
}

}  // namespace
}  // namespace vetrasc::lsp
