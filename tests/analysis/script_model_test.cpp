// The script model against the compiler: the same tokens, parameters and
// constants, and each token's section and role, the tail a parse did not
// reach included.
#include "analysis/script_model.h"

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "format/compiled_file_reader.h"
#include "gtest/gtest.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "vetrasc/compiler.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

// Collects the comments the lexer reports, in the order it meets them, to be compared with the
// model's own list.
class CommentList final : public SyntaxObserver {
 public:
  void Comment(TextSpan comment) override { comments.push_back(comment); }
  std::vector<TextSpan> comments;
};

// Every token and comment of the text once, in order, whatever the compiler
// made of it; and the parameters and pool of what it compiled.
TEST(ScriptModelTest, HoldsWhatTheCompilerReads) {
  for (const std::filesystem::path& path : CorpusScripts()) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = FileContents(path).value_or("");
    const ScriptModel model(text);
    CommentList comments;
    // A separate run of the lexer over the same text is the reference: it hands out tokens whether
    // or not the script compiles, so broken corpus scripts are checked too.
    Lexer lexer;
    lexer.Reset(text, &comments);
    size_t count = 0;
    for (; lexer.NextToken(); ++count) {
      // Stops before the index below could run past a model with too few tokens. A model with too
      // many is caught by the count after the loop.
      ASSERT_LT(count, model.Tokens().size());
      const ScriptToken& token = model.Tokens()[count];
      EXPECT_EQ(token.kind, lexer.CurrentKind()) << count;
      EXPECT_EQ(token.span, (TextSpan{lexer.CurrentOffset(), lexer.CurrentLength()})) << count;
    }
    EXPECT_EQ(count, model.Tokens().size());
    EXPECT_EQ(model.Comments(), comments.comments);

    const CompileResult compiled = Compile(text);
    CompiledFile file;
    // Parameters and constants are compared only where there is a compiled file to read them back
    // from; for other scripts the token and comment checks above are all.
    if (!compiled.succeeded || !ReadCompiledFile(compiled.bytes, file, nullptr)) continue;
    ASSERT_EQ(model.Parameters().size(), file.params.size());
    for (size_t i = 0; i < file.params.size(); ++i) {
      EXPECT_EQ(model.Parameters()[i].name, file.params[i].name);
    }
    ASSERT_EQ(model.Constants().size(), file.constantBits.size());
    for (size_t i = 0; i < file.constantBits.size(); ++i) {
      // Compared as bits because float equality is too loose in one place and too strict in
      // another: 0 equals -0, and a NaN doesn't equal itself.
      EXPECT_EQ(FloatBits(model.Constants()[i]), file.constantBits[i]);
    }
  }
}

// The section's numeric value is the index, so the names must stay in the order of ScriptSection's
// enumerators, and a new enumerator needs a name here.
const char* SectionName(ScriptSection section) {
  constexpr const char* kNames[] = {"", "params", "input", "output", "body", "end"};
  return kNames[static_cast<size_t>(section)];
}

// Indexed by the enumerator's value as well, so this list must follow the order of NameKind.
const char* NameKindText(NameKind kind) {
  constexpr const char* kNames[] = {"unknown",   "builtin", "matrix",
                                    "badmatrix", "param",   "function"};
  return kNames[static_cast<size_t>(kind)];
}

// Each token's text, its role after a ":", and "[section]" where a section
// starts: "[body] BeginScript Mat00:matrix = 1:c0 ;".
std::string Describe(const ScriptModel& model, std::string_view text) {
  std::string described;
  // Starting from None means that tokens before the first section get no bracket: "x UserParams"
  // is described as "x [params] UserParams".
  ScriptSection section = ScriptSection::None;
  for (const ScriptToken& token : model.Tokens()) {
    if (!described.empty()) described += ' ';
    if (token.section != section) {
      section = token.section;
      described += "[" + std::string(SectionName(section)) + "] ";
    }
    described += TokenSource(text, token);
    // A role that carries an index prints it: the second parameter is ":p1", and a number seen
    // before repeats its pool entry, so "1 + 2 + 1" gives c0, c1, c0. A token without a role
    // prints its text alone, as the seventh parameter does.
    switch (token.role) {
      case TokenRole::None:
        break;
      case TokenRole::Parameter:
        described += ":p" + std::to_string(token.value);
        break;
      case TokenRole::Name:
        described += std::string(":") + NameKindText(token.meaning.kind);
        break;
      case TokenRole::Constant:
        described += ":c" + std::to_string(token.value);
        break;
      case TokenRole::PastPool:
        described += ":full";
        break;
      case TokenRole::DeclarationEnd:
        described += ":end";
        break;
    }
  }
  return described;
}

TEST(ScriptModelTest, SectionsAndRoles) {
  struct Case {
    const char* name;
    std::string text;
    const char* described;
  };
  // Builds 33 different numbers, 0 to 32, as a repeated one would share a pool entry and not fill
  // the pool.
  std::string pool = "UserParams;Input UV;Output TexCoord2;BeginScript\nMat00 = 0";
  for (int i = 1; i <= 32; ++i) pool += " + " + std::to_string(i);
  const Case cases[] = {
      {"a script that compiles",
       "UserParams a, time Sin;Input UV;Output TexCoord2;BeginScript\n"
       "Mat00 = a + time + sin(Sin) + 1 + 2 + 1 + Mat44;\nEndScript\nafter",
       "[params] UserParams a:p0 , time:p1 Sin:p2 ;:end [input] Input UV ;:end "
       "[output] Output TexCoord2 ;:end [body] BeginScript Mat00:matrix = a:param + "
       "time:builtin + sin:function ( Sin:param ) + 1:c0 + 2:c1 + 1:c0 + Mat44:badmatrix ; "
       "[end] EndScript after"},
      // The parse stops at the second "a": "b" is declared, and the body past
      // the stop keeps its names, but its number was never pooled.
      {"the tail after an error", "UserParams a b a;Input UV;BeginScript\nMat00 = b + 1 + x;",
       "[params] UserParams a:p0 b:p1 a ;:end [input] Input UV ;:end [body] BeginScript "
       "Mat00:matrix = b:param + 1 + x:unknown ;"},
      {"a seventh parameter", "UserParams a b c d e f g;",
       "[params] UserParams a:p0 b:p1 c:p2 d:p3 e:p4 f:p5 g ;:end"},
      {"the constant past the pool", pool + ";", nullptr},
      {"before any section", "x UserParams", "x [params] UserParams"},
  };
  for (const Case& c : cases) {
    const ScriptModel model(c.text);
    // A null description marks the script that is too long to spell out. Its last tokens are "32"
    // and ";", so the second from the end is the number that found the pool full.
    if (c.described == nullptr) {
      EXPECT_EQ(model.Tokens()[model.Tokens().size() - 2].role, TokenRole::PastPool) << c.name;
      EXPECT_EQ(model.Constants().size(), kMaxConstants) << c.name;
      continue;
    }
    EXPECT_EQ(Describe(model, c.text), c.described) << c.name;
  }
}

TEST(ScriptModelTest, SectionSpans) {
  // The line feeds between the sections and the "x" after the end are there to show what the spans
  // leave out.
  const std::string text =
      "UserParams a;\nInput UV;\nOutput TexCoord3;\nBeginScript\na;\nEndScript\nx";
  const ScriptModel model(text);
  std::vector<std::string> sections;
  for (const ScriptSectionSpan& section : model.Sections()) {
    // The end is exclusive: "UserParams a;" runs from 0 to 13, and the line feed at 13 belongs to
    // no section. Only Input and Output are expected to carry a value token; the other two hold
    // Invalid.
    sections.push_back(text.substr(section.start, section.end - section.start) + "|" +
                       (section.value == TokenKind::Invalid ? "" : "value"));
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{"UserParams a;|", "Input UV;|value",
                                      "Output TexCoord3;|value", "BeginScript\na;\nEndScript|"}));
}

// Comments end before a "\r\n"; a place is in a token that holds it or ends
// at it, and in a comment after its "#".
TEST(ScriptModelTest, TokensAndCommentsByPlace) {
  const std::string text = "# one\r\nab  c# two";
  const ScriptModel model(text);
  EXPECT_EQ(model.Comments(), (std::vector<TextSpan>{{0, 5}, {12, 5}}));
  struct Case {
    size_t offset;
    const char* token;  // null: none
    bool inComment;
  };
  // "ab" covers 7 and 8, and 9 still finds it because it ends there, while 10 finds nothing. At 12
  // the "c" ends and the second "#" stands, so the place is in the token and not yet in the
  // comment. The first comment still holds 5, its end, but not 6.
  const Case cases[] = {
      {0, nullptr, false},  {3, nullptr, true}, {5, nullptr, true},
      {6, nullptr, false},  {7, "ab", false},   {9, "ab", false},
      {10, nullptr, false}, {12, "c", false},   {13, nullptr, true},
  };
  for (const Case& c : cases) {
    const ScriptToken* token = model.TokenAt(c.offset);
    EXPECT_EQ(token ? std::string(TokenSource(text, *token)) : "", c.token ? c.token : "")
        << c.offset;
    EXPECT_EQ(model.InComment(c.offset), c.inComment) << c.offset;
  }
}

TEST(ScriptModelTest, KeepsTheFirstTokensOfAHugeText) {
  // Each ";" is one token, so this text has exactly one more than the model keeps. The last check,
  // at the limit itself, shows that a model which is just full still counts as complete.
  const ScriptModel model(std::string(kMaxModelEntries + 1, ';'));
  EXPECT_FALSE(model.Complete());
  EXPECT_EQ(model.Tokens().size(), kMaxModelEntries);
  EXPECT_TRUE(ScriptModel(std::string(kMaxModelEntries, ';')).Complete());
}

}  // namespace
}  // namespace vetrasc
