// Formatting and range formatting: the formatter's edits placed in the
// protocol's positions, so that the client's text becomes vetrasc-fmt's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/formatter.h"
#include "tests/lsp/lsp_session.h"

namespace vetrasc::lsp {
namespace {

// The comment holds characters of two and four bytes, one and two UTF-16
// units, before tokens that move.
const std::string kMessy =
    "userparams a b;input uv;output texcoord2;\n"
    "beginscript # é𝄞\n"
    "mat00=sin( a )  *b;\n"
    "mat01 =-a ;  # é𝄞 again\n"
    "endscript\n";

// `text` with the TextEdits applied, as a client applies them: all at once,
// each range read in the text before any of them.
std::string Apply(const std::string& text, const Json& edits) {
  const LineIndex lines(text);
  struct Change {
    size_t start;
    size_t end;
    std::string text;
  };
  std::vector<Change> changes;
  for (const Json& edit : edits) {
    const Range range = *ParseRange(&edit["range"]);
    changes.push_back({lines.ToOffset(range.start, PositionEncoding::Utf16),
                       lines.ToOffset(range.end, PositionEncoding::Utf16),
                       edit["newText"].get<std::string>()});
  }
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.start > b.start; });
  std::string result = text;
  for (const Change& change : changes) {
    result.replace(change.start, change.end - change.start, change.text);
  }
  return result;
}

class FormattingTest : public ::testing::Test {
 protected:
  Json Format(const std::string& text) {
    session.Open(text);
    return session.Request("textDocument/formatting",
                           {{"textDocument", {{"uri", kUri}}},
                            {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})["result"];
  }
  Json FormatRange(const std::string& text, Range range) {
    session.Open(text);
    return session.Request("textDocument/rangeFormatting",
                           {{"textDocument", {{"uri", kUri}}}, {"range", RangeJson(range)}});
  }
  LspSession session;
};

TEST_F(FormattingTest, Offered) {
  const Json capabilities = session.Initialize()["capabilities"];
  EXPECT_EQ(capabilities["documentFormattingProvider"], true);
  EXPECT_EQ(capabilities["documentRangeFormattingProvider"], true);
}

TEST_F(FormattingTest, TheWholeDocument) {
  session.Initialize();
  const Json edits = Format(kMessy);
  EXPECT_EQ(Apply(kMessy, edits), FormatScript(kMessy).text);
  // Formatted, it asks for nothing more.
  EXPECT_EQ(Format(FormatScript(kMessy).text), Json::array());
}

TEST_F(FormattingTest, NothingForAScriptWithErrors) {
  session.Initialize();
  EXPECT_EQ(Format("UserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\nb = 1;\nEndScript\n"),
            Json::array());
}

// Only the lines of the range change.
TEST_F(FormattingTest, ARange) {
  session.Initialize();
  const Json reply = FormatRange(kMessy, {{2, 0}, {2, 3}});
  const std::string formatted = Apply(kMessy, reply["result"]);
  EXPECT_EQ(formatted, "userparams a b;input uv;output texcoord2;\n"
                       "beginscript # é𝄞\n"
                       "Mat00 = Sin(a) * b;\n"
                       "mat01 =-a ;  # é𝄞 again\n"
                       "endscript\n");
  EXPECT_EQ(FormatRange(kMessy, {{9, 0}, {9, 1}})["result"], Json::array());
  EXPECT_EQ(session.Request("textDocument/rangeFormatting",
                            {{"textDocument", {{"uri", kUri}}}})["error"]["code"],
            kInvalidParams);
}

}  // namespace
}  // namespace vetrasc::lsp
