#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "compiler/script_compiler.h"
#include "compiler/token_kind.h"
#include "tests/compiler/compile_helper.h"

namespace vetrasc {
namespace {

using K = TokenKind;

struct Token {
  TokenKind kind;
  std::string text;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << static_cast<int>(token.kind) << " \"" << token.text << "\"";
}

Token Id(const std::string& text) {
  return {K::Identifier, text};
}
Token Num(const std::string& text) {
  return {K::Number, text};
}

std::vector<Token> Lex(const std::string& text) {
  ScriptCompiler compiler;
  compiler.Reset(text.c_str(), nullptr);
  std::vector<Token> tokens;
  while (compiler.NextToken()) tokens.push_back({compiler.CurrentKind(), compiler.CurrentText()});
  return tokens;
}

std::vector<int> LinesOf(const std::string& text) {
  ScriptCompiler compiler;
  compiler.Reset(text.c_str(), nullptr);
  std::vector<int> lines;
  while (compiler.NextToken()) lines.push_back(compiler.CurrentLine());
  return lines;
}

TEST(LexerTest, TokenSequences) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<Token> tokens;
  };
  const Row rows[] = {
      {"underscore is a symbol", "my_var", {Id("my"), Id("_"), Id("var")}},
      {"operators and punctuation",
       "+-*/%=;(),<>",
       {{K::Plus, "+"},
        {K::Minus, "-"},
        {K::Star, "*"},
        {K::Slash, "/"},
        {K::Percent, "%"},
        {K::EqualSign, "="},
        {K::Semicolon, ";"},
        {K::LeftParen, "("},
        {K::RightParen, ")"},
        {K::Comma, ","},
        {K::LessSign, "<"},
        {K::GreaterSign, ">"}}},
      {"other symbols are one-character identifiers",
       "!$.@~\"'[]{}:?^&|\\`",
       {Id("!"), Id("$"), Id("."), Id("@"), Id("~"), Id("\""), Id("'"), Id("["), Id("]"), Id("{"),
        Id("}"), Id(":"), Id("?"), Id("^"), Id("&"), Id("|"), Id("\\"), Id("`")}},
      {"bytes above 127 are symbols, never letters or whitespace",
       "a\xE9z \xC3\xA9 x\xA0y\x85",
       {Id("a"), Id("\xE9"), Id("z"), Id("\xC3"), Id("\xA9"), Id("x"), Id("\xA0"), Id("y"),
        Id("\x85")}},
      {"bytes above 127 inside a comment are skipped", "a # \xE9\xFF\x80 ;\nb", {Id("a"), Id("b")}},
      {"a number starts with a digit", ".5", {Id("."), Num("5")}},
      {"a number keeps every full stop", "1.2.3", {Num("1.2.3")}},
      {"a number may end with a full stop", "5.;", {Num("5."), {K::Semicolon, ";"}}},
      {"letters end a number", "2x", {Num("2"), Id("x")}},
      {"no exponent form", "1e5", {Num("1"), Id("e5")}},
      {"no signed numbers", "-5", {{K::Minus, "-"}, Num("5")}},
      {"no two-character operators",
       "<=>==",
       {{K::LessSign, "<"},
        {K::EqualSign, "="},
        {K::GreaterSign, ">"},
        {K::EqualSign, "="},
        {K::EqualSign, "="}}},
      {"digits continue a word",
       "a1b2 12ab 0.5x",
       {Id("a1b2"), Num("12"), Id("ab"), Num("0.5"), Id("x")}},
      {"keywords ignore case",
       "beginscript BEGINSCRIPT eNdScRiPt texcoord3proj uv",
       {{K::BeginScript, "beginscript"},
        {K::BeginScript, "BEGINSCRIPT"},
        {K::EndScript, "eNdScRiPt"},
        {K::TexCoord3Proj, "texcoord3proj"},
        {K::UV, "uv"}}},
      {"every keyword",
       "UserParams Input Output BeginScript EndScript CSNormal CSPos CSReflection WSNormal WSPos "
       "WSReflection UV TexCoord2 TexCoord3 TexCoord3Proj TexCoord4Proj",
       {{K::UserParams, "UserParams"},
        {K::Input, "Input"},
        {K::Output, "Output"},
        {K::BeginScript, "BeginScript"},
        {K::EndScript, "EndScript"},
        {K::CSNormal, "CSNormal"},
        {K::CSPos, "CSPos"},
        {K::CSReflection, "CSReflection"},
        {K::WSNormal, "WSNormal"},
        {K::WSPos, "WSPos"},
        {K::WSReflection, "WSReflection"},
        {K::UV, "UV"},
        {K::TexCoord2, "TexCoord2"},
        {K::TexCoord3, "TexCoord3"},
        {K::TexCoord3Proj, "TexCoord3Proj"},
        {K::TexCoord4Proj, "TexCoord4Proj"}}},
      {"a keyword must be the whole token",
       "Inputs UV2 ParamList TexCoord Begin",
       {Id("Inputs"), Id("UV2"), Id("ParamList"), Id("TexCoord"), Id("Begin")}},
      {"built-in names are plain words", "Time Sin Mat00", {Id("Time"), Id("Sin"), Id("Mat00")}},
      {"a comment ends a word or a symbol", "a#note\n+#x\nb", {Id("a"), {K::Plus, "+"}, Id("b")}},
      {"a comment ends a number", "5#x\n6", {Num("5"), Num("6")}},
      {"comments run to the line feed", "# one\n# two ;\nx # three", {Id("x")}},
      {"every whitespace character separates",
       "a\tb\vc\fd\re\nf g",
       {Id("a"), Id("b"), Id("c"), Id("d"), Id("e"), Id("f"), Id("g")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Lex(row.text), row.tokens);
  }
}

TEST(LexerTest, LongTokensAreCutButConsumedWhole) {
  const std::string letters(300, 'a');
  const std::string digits(300, '7');
  EXPECT_EQ(Lex(letters + " b"),
            (std::vector<Token>{Id(std::string(kMaxTokenLength, 'a')), Id("b")}));
  EXPECT_EQ(Lex(digits + ";"),
            (std::vector<Token>{Num(std::string(kMaxTokenLength, '7')), {K::Semicolon, ";"}}));
  // The limit itself is kept whole.
  EXPECT_EQ(Lex(std::string(kMaxTokenLength, 'x')),
            (std::vector<Token>{Id(std::string(kMaxTokenLength, 'x'))}));
}

TEST(LexerTest, EndOfTextKeepsTheLastKind) {
  ScriptCompiler compiler;
  // The last token ends exactly at the end of the text.
  compiler.Reset("x ab12", nullptr);
  ASSERT_TRUE(compiler.NextToken());
  ASSERT_TRUE(compiler.NextToken());
  EXPECT_EQ(compiler.CurrentKind(), K::Identifier);
  EXPECT_STREQ(compiler.CurrentText(), "ab12");
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    EXPECT_FALSE(compiler.NextToken());
    EXPECT_EQ(compiler.CurrentKind(), K::Identifier);
    EXPECT_STREQ(compiler.CurrentText(), "");
  }
}

TEST(LexerTest, TextWithoutTokensLeavesKindInvalid) {
  struct Row {
    const char* name;
    const char* text;
    int line;  // the line feeds of the whole text
  };
  const Row rows[] = {
      {"empty", "", 0},
      {"whitespace only", "  \t\r\n \v", 1},
      {"comment without line feed", "# only a comment", 0},
      {"comments and blank lines", "# c\n\n  # d\n", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptCompiler compiler;
    compiler.Reset(row.text, nullptr);
    EXPECT_FALSE(compiler.NextToken());
    EXPECT_EQ(compiler.CurrentKind(), K::Invalid);
    EXPECT_STREQ(compiler.CurrentText(), "");
    EXPECT_EQ(compiler.CurrentLine(), row.line);
    EXPECT_FALSE(compiler.NextToken());
    EXPECT_EQ(compiler.CurrentKind(), K::Invalid);
  }
}

TEST(LexerTest, LineNumbers) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<int> lines;  // of each token
  };
  const Row rows[] = {
      {"line feed", "a;\nb", {0, 0, 1}},
      {"carriage return and line feed", "a;\r\nb", {0, 0, 1}},
      {"token right before a line feed", "a\nb\n\nc", {0, 1, 3}},
      {"blank lines first", "\n\n  x\n", {2}},
      {"comments count their line feed", "# c\nx # d\r\n# e\ny", {1, 3}},
      {"blank carriage-return lines", "a\r\n\r\nb", {0, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LinesOf(row.text), row.lines);
  }
}

TEST(LexerTest, LineAfterTheEndCountsEveryLineFeed) {
  struct Row {
    const char* text;
    int line;
  };
  const Row rows[] = {{"a\n\n", 2}, {"a\n# c\n", 2}, {"a\n\n# c", 2}, {"a \r\n", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ScriptCompiler compiler;
    compiler.Reset(row.text, nullptr);
    ASSERT_TRUE(compiler.NextToken());
    EXPECT_EQ(compiler.CurrentLine(), 0);
    EXPECT_FALSE(compiler.NextToken());
    EXPECT_EQ(compiler.CurrentLine(), row.line);
  }
}

}  // namespace
}  // namespace vetrasc
