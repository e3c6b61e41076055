/*
 * Checks how the lexer splits a text into tokens and which kind, text, line and place it reports
 * for each. The protocol is the same throughout: Reset takes a text, NextToken moves to the next
 * token and returns false at the end, and the Current methods describe where the lexer stands.
 * Three helpers run that loop and collect one aspect each, so that most tests are tables of texts
 * and expected lists. The tests about the end of the text and about Reset drive the lexer by hand,
 * because the state after the last token matters there.
 */
#include "compiler/lexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vocabulary/token_kind.h"

namespace vetrasc {
namespace {

using K = TokenKind;

// Holds the text as a string of its own, because the lexer's current text changes with the next
// call and is empty at the end.
struct Token {
  TokenKind kind;
  std::string text;
  // Lets whole vectors be compared with EXPECT_EQ; both kind and text must match.
  bool operator==(const Token&) const = default;
};

// GoogleTest uses this operator to print tokens when a comparison fails. The kind appears as its
// number because a scoped enum has no stream output of its own.
std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << static_cast<int>(token.kind) << " \"" << token.text << "\"";
}

// Shorthand for the kind that also covers symbols without a kind of their own, such as "_" or "$".
Token Id(const std::string& text) {
  return {K::Identifier, text};
}
Token Num(const std::string& text) {
  return {K::Number, text};
}

// Collects tokens until NextToken returns false. The state at the end is not part of the result,
// so tests that care about it use a Lexer directly.
std::vector<Token> Lex(const std::string& text) {
  Lexer lexer;
  lexer.Reset(text);
  std::vector<Token> tokens;
  while (lexer.NextToken()) tokens.push_back({lexer.CurrentKind(), lexer.CurrentText()});
  return tokens;
}

// Gives the line of each token, counted from 0. Lines passed after the last token do not show up
// here.
std::vector<int64_t> LinesOf(const std::string& text) {
  Lexer lexer;
  lexer.Reset(text);
  std::vector<int64_t> lines;
  while (lexer.NextToken()) lines.push_back(lexer.CurrentLine());
  return lines;
}

// Each token's place in the text as {offset, length}, then the place at the end.
std::vector<std::pair<size_t, size_t>> PlacesOf(std::string_view text) {
  Lexer lexer;
  lexer.Reset(text);
  std::vector<std::pair<size_t, size_t>> places;
  // The body runs once before the first NextToken, so the list starts with a place that belongs to
  // no token and is erased below. For "ab" the steps are: the starting place, {0, 2}, then {2, 0}
  // at the end. A text without tokens leaves just the end.
  do {
    places.emplace_back(lexer.CurrentOffset(), lexer.CurrentLength());
  } while (lexer.NextToken());
  places.emplace_back(lexer.CurrentOffset(), lexer.CurrentLength());
  places.erase(places.begin());  // before the first token
  return places;
}

TEST(LexerTest, TokenSequences) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<Token> tokens;
  };
  // A hex escape in a literal takes in all hex digits that follow it. "\xE9z" works because "z" is
  // not one, whereas "\xE9b" would be read as a single longer escape; split the literal in such a
  // case.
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

// The characters beyond the limit are dropped, not turned into a second token. If they were left
// in the text, another run of letters or digits would appear before "b" or ";".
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

// At the end NextToken returns false and empties the text, but the kind of the last token remains.
// A caller that looks only at the kind therefore still sees an Identifier.
TEST(LexerTest, EndOfTextKeepsTheLastKind) {
  Lexer lexer;
  // The last token ends exactly at the end of the text.
  lexer.Reset("x ab12");
  ASSERT_TRUE(lexer.NextToken());
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_EQ(lexer.CurrentKind(), K::Identifier);
  EXPECT_STREQ(lexer.CurrentText(), "ab12");
  // Repeated calls past the end must leave the state as it is, not just the first one.
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.CurrentKind(), K::Identifier);
    EXPECT_STREQ(lexer.CurrentText(), "");
  }
}

// With no token to take a kind from, the kind stays at the Invalid that Reset sets, even after a
// second call.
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
    Lexer lexer;
    lexer.Reset(row.text);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.CurrentKind(), K::Invalid);
    EXPECT_STREQ(lexer.CurrentText(), "");
    // Skipped whitespace and comments move the line on even though no token follows them.
    EXPECT_EQ(lexer.CurrentLine(), row.line);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.CurrentKind(), K::Invalid);
  }
}

TEST(LexerTest, LineNumbers) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<int64_t> lines;  // of each token
  };
  // A token has the line it stands on, even if a line feed follows at once: "a\nb\n\nc" gives 0, 1
  // and 3. Only the line feed counts, so a carriage return before it does not add a second line.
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

// The failing NextToken call still skips what is left of the text, so errors reported at the end
// carry the last line reached. In "a\n\n# c" the comment has no line feed and the result stays 2.
TEST(LexerTest, LineAfterTheEndCountsEveryLineFeed) {
  struct Row {
    const char* text;
    int line;
  };
  const Row rows[] = {{"a\n\n", 2}, {"a\n# c\n", 2}, {"a\n\n# c", 2}, {"a \r\n", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Lexer lexer;
    lexer.Reset(row.text);
    ASSERT_TRUE(lexer.NextToken());
    // Reading the token must not count the line feeds behind it; they are added by the next call.
    EXPECT_EQ(lexer.CurrentLine(), 0);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.CurrentLine(), row.line);
  }
}

TEST(LexerTest, TokenPlacesInTheText) {
  using Places = std::vector<std::pair<size_t, size_t>>;
  struct Row {
    const char* name;
    std::string text;
    Places places;  // each token's {offset, length}, then the end's
  };
  const Row rows[] = {
      {"words, symbols and numbers", "ab = 1.5;", {{0, 2}, {3, 1}, {5, 3}, {8, 1}, {9, 0}}},
      {"after comments and line feeds", "# c\n\r\n  x", {{8, 1}, {9, 0}}},
      {"a cut token keeps its whole length",
       std::string(300, 'a') + ";",
       {{0, 300}, {300, 1}, {301, 0}}},
      {"no token", "  # only", {{8, 0}}},
      {"the end is the first NUL", std::string("a\0b", 3), {{0, 1}, {1, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlacesOf(row.text), row.places);
  }
}

TEST(LexerTest, ResetStartsOver) {
  Lexer lexer;
  lexer.Reset("a\nb c");
  while (lexer.NextToken()) {
  }
  lexer.Reset("x");
  // Checked before NextToken, since a new token would overwrite the kind and hide a leftover one.
  EXPECT_EQ(lexer.CurrentKind(), K::Invalid);
  EXPECT_EQ(lexer.CurrentLine(), 0);
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_STREQ(lexer.CurrentText(), "x");
  // Offsets are relative to the new text, not carried on from the old one.
  EXPECT_EQ(lexer.CurrentOffset(), 0u);
}

}  // namespace
}  // namespace vetrasc
