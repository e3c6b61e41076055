// Hover, completion, definition, references, symbols and semantic tokens on
// one script that shows every kind of name, hidden ones included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/lsp_session.h"

namespace vetrasc::lsp {
namespace {

// A parameter named like a built-in (time), like a function (Sin) and
// starting with "Mat" (Material); every kind of token.
constexpr char kScript[] =
    "# Scrolling.\n"
    "UserParams Speed, time, Sin, Material;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat30 = Time * Speed + 2.5;  # the first constant\n"
    "mat1 = Sin + sin(Elapsed) - 7 % 2.5 + LevelOffsetY;\n"
    "Mat44 = foo;\n"
    "EndScript\n"
    "anything\n";

// The script with "@" put in at the `occurrence`th `word`, `shift` bytes in.
std::string Mark(const std::string& word, int occurrence = 1, size_t shift = 1) {
  std::string text = kScript;
  size_t at = std::string::npos;
  for (int i = 0; i < occurrence; ++i) at = text.find(word, at + 1);
  EXPECT_NE(at, std::string::npos) << word;
  return text.insert(at + shift, "@");
}

// gtest builds a new fixture for each test, so each starts with its own server, with kScript open
// and no request for a feature made yet.
class FeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Initialize();
    session.Open(kScript);
  }
  // Takes just the cursor's position from `marked`; its text is not sent. It must therefore be a
  // marked copy of kScript, as Mark makes, or the position would point at some other token.
  Json At(const std::string& method, const std::string& marked, Json extra = Json::object()) {
    return session.At(method, WithCursor(marked).position, std::move(extra));
  }
  LspSession session;
};

TEST_F(FeaturesTest, Hover) {
  struct Case {
    std::string marked;
    const char* says;  // part of the hover text; empty: no hover
  };
  // The register numbers follow from the indices: a matrix entry is 16 + 4 * row + column, so
  // Mat30 is 28 and Mat01 is 17; parameter n is 32 + n; constant n is 40 + n. Equal constants
  // share one number, so the second 2.5 is constant 0 again, after 7 took 1. Built-ins and names
  // that start with "Mat" win over parameters, in any case. A parameter wins over a function only
  // in its exact spelling: `Sin` is the parameter, `sin` the function.
  const Case cases[] = {
      {Mark("Mat30"), "**`Mat30`** — matrix register Mat30: row 3, column 0, register 28"},
      {Mark("mat1"), "matrix register Mat01: row 0, column 1, register 17"},
      {Mark("Mat44"), "not a matrix register: row 4, column 4"},
      {Mark("Time"), "built-in `Time`: the time value, register 38"},
      {Mark("Time"), "The parameter `time` is hidden"},
      {Mark("LevelOffsetY"), "built-in `LevelOffsetY`: the level offset in Y, register 73"},
      {Mark("Speed", 2), "parameter 0, register 32, declared in `UserParams` on line 2"},
      {Mark("Speed", 1), "parameter 0, register 32"},
      {Mark("time"), "Hidden: in the statements `time` is built-in `Time`"},
      {Mark("Material"), "Hidden: in the statements `Material` is matrix register Mat00"},
      {Mark("Sin", 1), "Hides the function `Sin` for this exact spelling"},
      {Mark("Sin", 2), "parameter 2, register 34"},
      {Mark("sin"), "function 0, `Sin(x)`: one argument in parentheses"},
      {Mark("foo"), "not a name this script knows"},
      {Mark("2.5", 1), "constant 0, register 40, single-precision value 2.5"},
      {Mark("7"), "constant 1, register 41, single-precision value 7"},
      {Mark("2.5", 2), "constant 0, register 40"},
      {Mark("UserParams"), "declares the script's parameters"},
      {Mark("Input"), "where the input coordinates come from"},
      {Mark("UV"), "input source 6"},
      {Mark("TexCoord2"), "output form 0"},
      {Mark("EndScript"), "nothing after it is read"},
      {Mark("anything"), "not read"},
      {Mark("Time", 1, 0), "register 38"},  // at the start of the name
      {Mark("Time", 1, 4), "register 38"},  // right after it
      {Mark(" * ", 1, 1), ""},              // an operator
      {Mark("first constant"), ""},         // a comment
  };
  for (const Case& c : cases) {
    const Json hover = At("textDocument/hover", c.marked);
    // No hover is a null result, not an object with empty contents, so there is nothing to look
    // into and the rest of the loop body is skipped.
    if (*c.says == '\0') {
      EXPECT_EQ(hover, nullptr) << c.marked;
      continue;
    }
    // The lookups below need an object: on a null value the const operator[] would throw, and the
    // failure would no longer say which case it came from.
    ASSERT_TRUE(hover.is_object()) << c.marked;
    EXPECT_EQ(hover["contents"]["kind"], "markdown");
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find(c.says), std::string::npos)
        << hover["contents"]["value"] << "\nshould say: " << c.says;
  }
}

TEST_F(FeaturesTest, HoverRangeIsTheToken) {
  const Json hover = At("textDocument/hover", Mark("Elapsed", 1, 3));
  EXPECT_EQ(hover["range"], RangeJson({{6, 17}, {6, 24}}));
}

std::vector<std::string> Labels(const Json& items) {
  std::vector<std::string> labels;
  for (const Json& item : items) labels.push_back(item["label"]);
  return labels;
}

// What may stand at the cursor, and nothing else.
TEST(CompletionTest, BySection) {
  struct Case {
    const char* name;
    const char* marked;
    std::vector<std::string> labels;  // all of them, in order; the first ones for "..."
  };
  // The sections come in a fixed order, so after each one just the next keyword may follow. A
  // partly typed word doesn't narrow the list: "Input U" still gets all seven sources, and picking
  // those that match is left to the client. Where the author makes up the name, in a comment and
  // after EndScript, the list is empty.
  const Case cases[] = {
      {"empty text", "@", {"UserParams"}},
      {"after UserParams", "UserParams a;\n@", {"Input"}},
      {"typing a keyword", "UserParams a;\nInp@", {"Input"}},
      {"input sources",
       "UserParams a;\nInput @",
       {"CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection", "UV"}},
      {"typing a source",
       "UserParams;\nInput U@",
       {"CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection", "UV"}},
      {"after Input", "UserParams;\nInput UV;\n@", {"Output"}},
      {"output forms",
       "UserParams;\nInput UV;\nOutput @",
       {"TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj"}},
      {"after Output only BeginScript",
       "UserParams;\nInput UV;\nOutput TexCoord2;\n@",
       {"BeginScript"}},
      {"parameter names are the author's", "UserParams a, @", {}},
      {"inside a comment", "UserParams;\n# In@", {}},
      {"after the end", "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nEndScript\n@", {}},
  };
  for (const Case& c : cases) {
    LspSession session;
    session.Initialize();
    const Cursor cursor = WithCursor(c.marked);
    session.Open(cursor.text);
    EXPECT_EQ(Labels(session.At("textDocument/completion", cursor.position)), c.labels) << c.name;
  }
}

// In the statements: names and functions; EndScript only where a statement
// may start.
TEST(CompletionTest, EndScriptWhereAStatementMayStart) {
  const std::string header = "UserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";
  struct Case {
    std::string marked;
    bool endScript;
  };
  // A statement may start right after the header or after a `;`. After `=` or an open parenthesis
  // an expression is due, and EndScript there would cut the statement short.
  const Case cases[] = {
      {header + "@", true},
      {header + "Mat00 = a;\n@", true},
      {header + "Mat00 = @", false},
      {header + "Mat00 = Sin(@", false},
  };
  for (const Case& c : cases) {
    LspSession session;
    session.Initialize();
    const Cursor cursor = WithCursor(c.marked);
    session.Open(cursor.text);
    const std::vector<std::string> labels =
        Labels(session.At("textDocument/completion", cursor.position));
    // Built-ins come first and EndScript last, so the two ends of the list are enough to tell
    // whether it is offered.
    EXPECT_EQ(labels.front(), "Time") << c.marked;
    EXPECT_EQ(labels.back() == "EndScript", c.endScript) << c.marked;
  }
}

TEST_F(FeaturesTest, CompletionInTheStatements) {
  // With shift 0 the cursor stands before `foo`, where an expression is due, so the expected list
  // has no EndScript.
  const Json items = At("textDocument/completion", Mark("foo", 1, 0));
  const std::vector<std::string> labels = Labels(items);
  std::vector<std::string> expected = {"Time", "Elapsed", "LevelOffsetX", "LevelOffsetY",
                                       "LevelOffsetZ"};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      expected.push_back("Mat" + std::to_string(row) + std::to_string(column));
    }
  }
  // time and Material are hidden, so only Speed and Sin can be reached.
  expected.insert(expected.end(),
                  {"Speed", "Sin", "Sin", "Cos", "Tan", "SqrSin", "SqrCos", "DegToRad"});
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(items.back()["insertText"], "DegToRad(");
  // Five built-ins and sixteen matrix registers fill items 0 to 20, so Speed is 21 and the
  // parameter Sin is 22. The function Sin follows at 23 under the same label, which leaves the
  // detail to tell the two apart. Functions are inserted with their open parenthesis.
  EXPECT_EQ(items[22]["detail"], "parameter 2, register 34");
}

TEST_F(FeaturesTest, DefinitionAndReferences) {
  const Json declaration = {{"uri", kUri}, {"range", RangeJson({{1, 11}, {1, 16}})}};
  const Json use = {{"uri", kUri}, {"range", RangeJson({{5, 15}, {5, 20}})}};
  EXPECT_EQ(At("textDocument/definition", Mark("Speed", 2)), declaration);
  EXPECT_EQ(At("textDocument/definition", Mark("Speed", 1)), declaration);
  EXPECT_EQ(At("textDocument/definition", Mark("Time")), nullptr);  // a built-in
  EXPECT_EQ(At("textDocument/definition", Mark("time")),
            Json({{"uri", kUri}, {"range", RangeJson({{1, 18}, {1, 22}})}}));
  const Json withDeclaration = {{"context", {{"includeDeclaration", true}}}};
  // References come in the order of the text, declaration first. Without a context, as in the next
  // check, the declaration is left out even though the request is made from a use.
  EXPECT_EQ(At("textDocument/references", Mark("Speed", 1), withDeclaration),
            Json::array({declaration, use}));
  EXPECT_EQ(At("textDocument/references", Mark("Speed", 2)), Json::array({use}));
  // The hidden parameter time is never used: Time is the built-in.
  EXPECT_EQ(At("textDocument/references", Mark("time")), Json::array());
}

TEST_F(FeaturesTest, DocumentSymbols) {
  const Json symbols =
      session.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
  std::vector<std::string> outline;
  for (const Json& symbol : symbols) {
    std::string line = symbol["name"].get<std::string>() + " " + symbol.value("detail", "") + " " +
                       std::to_string(symbol["range"]["start"]["line"].get<int>()) + "-" +
                       std::to_string(symbol["range"]["end"]["line"].get<int>());
    for (const Json& child : symbol.value("children", Json::array())) {
      line += " " + child["name"].get<std::string>();
    }
    outline.push_back(line);
  }
  EXPECT_EQ(outline,
            (std::vector<std::string>{"UserParams  1-1 Speed time Sin Material", "Input UV 2-2",
                                      "Output TexCoord2 3-3", "BeginScript  4-8"}));
}

// Each token as its text, its type and its modifiers.
std::vector<std::string> DecodeTokens(const Json& legend, const Json& data,
                                      const std::string& text) {
  // A token is five numbers: lines down from the token before, characters along, length, index of
  // the type, and a bit set of modifiers. The decoder turns them back into text, so that a wrong
  // position or length shows up as a wrong word in the comparison.
  std::vector<std::string> tokens;
  const LineIndex index(text);
  Position at;
  for (size_t i = 0; i + 5 <= data.size(); i += 5) {
    const uint64_t deltaLine = data[i];
    // The character is relative to the previous token's start when both are on one line, and
    // counts from the line's start otherwise. In "UserParams time, Sin", `time` is 11 after
    // `UserParams` and `Sin` is 6 after `time`, which gives 17. Lengths are in UTF-16 units too,
    // so both ends go through the index before the bytes are cut out.
    at = {at.line + deltaLine, (deltaLine ? 0 : at.character) + data[i + 1].get<uint64_t>()};
    const size_t start = index.ToOffset(at, PositionEncoding::Utf16);
    const size_t end = index.ToOffset({at.line, at.character + data[i + 2].get<uint64_t>()},
                                      PositionEncoding::Utf16);
    std::string token = text.substr(start, end - start) + ":" +
                        legend["tokenTypes"][data[i + 3].get<size_t>()].get<std::string>();
    for (size_t bit = 0; bit < legend["tokenModifiers"].size(); ++bit) {
      // Bit n stands for entry n of the legend's modifiers, so the names come out in the legend's
      // order, whatever the server set first.
      if (data[i + 4].get<uint32_t>() & (1u << bit)) {
        token += "." + legend["tokenModifiers"][bit].get<std::string>();
      }
    }
    tokens.push_back(token);
  }
  return tokens;
}

TEST(SemanticTokensTest, EveryClass) {
  LspSession session;
  const Json legend = session.Initialize()["capabilities"]["semanticTokensProvider"]["legend"];
  // The emoji makes the comment nine UTF-16 units long but eleven bytes, so a length counted in
  // bytes would fail. Commas, semicolons and parentheses get no token, nor does the text after
  // EndScript.
  const std::string text =
      "# \xF0\x9F\x98\x80 note\n"
      "UserParams time, Sin, k;\n"
      "Input UV; Output TexCoord2;\n"
      "BeginScript\n"
      "Mat1 = -Time * Sin + sin(k) < 2 > k;\n"
      "EndScript\n"
      "after";
  session.Open(text);
  const Json data = session.Request("textDocument/semanticTokens/full",
                                    {{"textDocument", {{"uri", kUri}}}})["result"]["data"];
  EXPECT_EQ(DecodeTokens(legend, data, text),
            (std::vector<std::string>{"# \xF0\x9F\x98\x80 note:comment",
                                      "UserParams:keyword",
                                      "time:parameter.declaration",
                                      "Sin:parameter.declaration",
                                      "k:parameter.declaration",
                                      "Input:keyword",
                                      "UV:keyword",
                                      "Output:keyword",
                                      "TexCoord2:keyword",
                                      "BeginScript:keyword",
                                      "Mat1:property.defaultLibrary",
                                      "=:operator",
                                      "-:operator",
                                      "Time:variable.defaultLibrary",
                                      "*:operator",
                                      "Sin:parameter",
                                      "+:operator",
                                      "sin:function.defaultLibrary",
                                      "k:parameter",
                                      "<:operator",
                                      "2:number",
                                      ">:operator",
                                      "k:parameter",
                                      "EndScript:keyword"}));
}

// The compiler reads bytes: a character outside ASCII in a name is one
// parameter per byte. The server says so legibly, and colours the character
// once, since semantic tokens may not overlap.
TEST(NonAsciiNamesTest, EachByteIsANameShownAsItsByte) {
  struct Case {
    const char* name;
    std::string character;
    std::vector<std::string> bytes;  // as the symbols and the hover show them
  };
  // One byte of a longer character is not valid UTF-8 and can't stand in a JSON string by itself.
  // The server is expected to spell it in four ASCII characters instead: a backslash, `x` and two
  // upper-case hex digits.
  const Case cases[] = {
      {"two bytes", "\xC3\xA9", {"\\xC3", "\\xA9"}},
      {"four bytes, two UTF-16 units", "\xF0\x9F\x98\x80", {"\\xF0", "\\x9F", "\\x98", "\\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        "UserParams " + c.character +
        ";\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat00 = " + c.character + ";\nEndScript\n";
    LspSession session;
    const Json legend = session.Initialize()["capabilities"]["semanticTokensProvider"]["legend"];
    session.Open(text);
    const Json uri = {{"textDocument", {{"uri", kUri}}}};
    // Although the compiler sees two or four parameters here, the client gets one token with the
    // whole character, both where it is declared and where it is used.
    EXPECT_EQ(DecodeTokens(
                  legend,
                  session.Request("textDocument/semanticTokens/full", uri)["result"]["data"], text),
              (std::vector<std::string>{
                  "UserParams:keyword", c.character + ":parameter.declaration", "Input:keyword",
                  "UV:keyword", "Output:keyword", "TexCoord2:keyword", "BeginScript:keyword",
                  "Mat00:property.defaultLibrary", "=:operator", c.character + ":parameter",
                  "EndScript:keyword"}));

    const Json symbols = session.Request("textDocument/documentSymbol", uri)["result"];
    std::vector<std::string> names;
    for (const Json& child : symbols[0]["children"]) names.push_back(child["name"]);
    EXPECT_EQ(names, c.bytes);

    // In the declaration and in the statements, on the character's first unit.
    for (const Position at : {Position{0, 11}, Position{4, 8}}) {
      const Json hover = session.At("textDocument/hover", at);
      ASSERT_TRUE(hover.is_object());
      const std::string value = hover["contents"]["value"];
      // rfind with position 0 can match at the very start and nowhere else, so this asks whether
      // the hover text begins with the sentence.
      EXPECT_EQ(value.rfind("`" + c.character + "` is " + std::to_string(c.bytes.size()) +
                                " tokens to the compiler, one for each byte:",
                            0),
                0u)
          << value;
      // The bytes are declared in the order they are read, so byte i of the character is parameter
      // i.
      for (size_t i = 0; i < c.bytes.size(); ++i) {
        EXPECT_NE(value.find("**`" + c.bytes[i] + "`** — parameter " + std::to_string(i)),
                  std::string::npos)
            << value;
      }
      // A character of four UTF-8 bytes is a surrogate pair in UTF-16 and so two units wide; the
      // one of two bytes is a single unit.
      const uint64_t units = c.character.size() == 4 ? 2 : 1;
      EXPECT_EQ(hover["range"], RangeJson({at, {at.line, at.character + units}}));
    }
  }
}

// Hover, definition, references, symbols, semantic tokens and completion on
// one version of a document read one model, which a change replaces.
TEST(ScriptModelCacheTest, OneModelPerVersion) {
  LspSession session;
  session.Initialize();
  session.Open(kScript);
  EXPECT_EQ(session.ModelsBuilt(), 0u);  // diagnostics need none
  const Position speed = WithCursor(Mark("Speed", 2)).position;
  const Json uri = {{"textDocument", {{"uri", kUri}}}};
  // Sends every kind of request that reads the model, so a handler that built one of its own would
  // raise the count above one.
  const auto askEverything = [&] {
    session.At("textDocument/hover", speed);
    session.At("textDocument/definition", speed);
    session.At("textDocument/references", speed);
    session.At("textDocument/completion", speed);
    session.Request("textDocument/documentSymbol", uri);
    session.Request("textDocument/semanticTokens/full", uri);
  };
  askEverything();
  EXPECT_EQ(session.ModelsBuilt(), 1u);
  askEverything();
  EXPECT_EQ(session.ModelsBuilt(), 1u);

  // "Speed" declared on line 2 becomes "Speedy": the next answers know it.
  const Json change = {{"range", RangeJson({{1, 16}, {1, 16}})}, {"text", "y"}};
  session.Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                            {"contentChanges", Json::array({change})}});
  const Json hover = session.At("textDocument/hover", {1, 12});
  EXPECT_NE(hover["contents"]["value"].get<std::string>().find("**`Speedy`** — parameter 0"),
            std::string::npos)
      << hover;
  // The use still reads `Speed`, which no parameter is called now. An answer from the old model
  // would still name parameter 0 here.
  const std::string use = session.At("textDocument/hover", speed)["contents"]["value"];
  EXPECT_NE(use.find("not a name this script knows"), std::string::npos) << use;
  EXPECT_EQ(session.ModelsBuilt(), 2u);
  // Opens the same text at version 1 again, without closing it first. A third model is expected,
  // so neither equal text nor an equal version number may bring back an earlier one.
  session.Open(kScript);
  session.At("textDocument/hover", speed);
  EXPECT_EQ(session.ModelsBuilt(), 3u);
}

}  // namespace
}  // namespace vetrasc::lsp
