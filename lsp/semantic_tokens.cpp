/*
 * Builds the integer array of a semantic tokens answer from the compiler's tokens and comments for
 * one script. SemanticTokensOf merges the two lists by byte offset, Classify gives each token a
 * type and modifiers or drops it, and TokenData turns its span into a protocol range and stores
 * that relative to the token before. The input has to come in text order, because the differences
 * are unsigned. The types sent are indexes into the legend's names, so enum and legend must change
 * together.
 */
#include "lsp/semantic_tokens.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace vetrasc::lsp {
namespace {

// Token types, by their index in the legend.
enum TokenType : uint32_t {
  kKeyword,
  kVariable,  // Time, Elapsed, the level offsets
  kProperty,  // a matrix name: one cell of the matrix
  kParameter,
  kFunction,
  kNumber,
  kOperator,
  kComment,
};
constexpr const char* kTokenTypes[] = {"keyword",  "variable", "property", "parameter",
                                       "function", "number",   "operator", "comment"};
// kComment has to stay the last enumerator: its value 7 plus one is compared with the 8 names.
// Only the count is compared, so the order is kept by hand.
static_assert(std::size(kTokenTypes) == kComment + 1);

// Token modifiers, as bits.
enum TokenModifier : uint32_t {
  kDeclaration = 1u << 0,
  kDefaultLibrary = 1u << 1,
};
// The name at index n belongs to the bit 1 << n: a declared parameter sends 1, a built-in 2.
constexpr const char* kTokenModifiers[] = {"declaration", "defaultLibrary"};

struct Classified {
  uint32_t type;
  uint32_t modifiers = 0;
};

std::optional<Classified> ClassifyName(const ScriptToken& token) {
  // Tested before the meaning, so that the place of declaration gets the modifier and later uses,
  // which reach NameKind::Parameter below, do not.
  if (token.role == TokenRole::Parameter) return Classified{kParameter, kDeclaration};
  if (token.role != TokenRole::Name) return std::nullopt;
  switch (token.meaning.kind) {
    case NameKind::Builtin:
      return Classified{kVariable, kDefaultLibrary};
    case NameKind::Matrix:
    case NameKind::BadMatrix:
      return Classified{kProperty, kDefaultLibrary};
    case NameKind::Parameter:
      return Classified{kParameter};
    case NameKind::Function:
      return Classified{kFunction, kDefaultLibrary};
    case NameKind::Unknown:
      break;
  }
  return std::nullopt;
}

std::optional<Classified> Classify(const ScriptToken& token) {
  // In the End section only the EndScript word itself keeps a colour.
  if (token.section == ScriptSection::End && token.kind != TokenKind::EndScript) return std::nullopt;
  switch (token.kind) {
    case TokenKind::Identifier:
      return ClassifyName(token);
    case TokenKind::Number:
      return Classified{kNumber};
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
    case TokenKind::EqualSign:
    case TokenKind::LessSign:
    case TokenKind::GreaterSign:
      return Classified{kOperator};
    case TokenKind::Semicolon:
    case TokenKind::LeftParen:
    case TokenKind::RightParen:
    case TokenKind::Comma:
    case TokenKind::Invalid:
      return std::nullopt;
    default:
      // A token kind not listed above is coloured as a keyword, so a new one that is no word needs
      // its own case.
      return Classified{kKeyword};  // the words of the token table
  }
}

bool Before(Position a, Position b) {
  return a.line != b.line ? a.line < b.line : a.character < b.character;
}

// The relative encoding of the tokens the protocol asks for, each after the
// end of the one before.
class TokenData {
 public:
  explicit TokenData(const ScriptView& script) : lines(script.text), encoding(script.encoding) {}

  // Five integers make one token, so the limit is 1,000,000 values.
  bool Full() const { return data.size() >= 5 * kMaxSemanticTokens; }

  void Add(TextSpan span, Classified classified) {
    const Range range = lines.ToRange(span.offset, span.length, encoding);
    // For a two-byte character at columns 4 to 5, the second byte's range starts at 4 again and is
    // dropped; a token starting exactly at 5 is kept.
    if (Before(range.start, end)) return;  // another byte of a character already given
    const uint64_t deltaLine = range.start.line - previous.line;
    data.insert(
        data.end(),
        {deltaLine,
         deltaLine == 0 ? range.start.character - previous.character : range.start.character,
         range.end.character - range.start.character, classified.type, classified.modifiers});
    previous = range.start;
    end = range.end;
  }

  std::vector<uint64_t> Take() { return std::move(data); }

 private:
  LineIndex lines;
  PositionEncoding encoding;
  std::vector<uint64_t> data;
  Position previous;
  Position end;
};

}  // namespace

Json SemanticTokensLegend() {
  return {{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}};
}

// The tokens and the comments, merged in text order.
Json SemanticTokensOf(const ScriptView& script) {
  const std::vector<ScriptToken>& tokens = script.model.Tokens();
  const std::vector<TextSpan>& comments = script.model.Comments();
  TokenData data(script);
  size_t token = 0;
  size_t comment = 0;
  while (!data.Full() && (token < tokens.size() || comment < comments.size())) {
    // The order of the tests keeps both indexes in range: tokens[token] is read only while tokens
    // are left.
    if (comment < comments.size() &&
        (token == tokens.size() || comments[comment].offset < tokens[token].span.offset)) {
      data.Add(comments[comment++], Classified{kComment});
      continue;
    }
    const ScriptToken& next = tokens[token++];
    if (const std::optional<Classified> classified = Classify(next)) data.Add(next.span, *classified);
  }
  return {{"data", data.Take()}};
}

}  // namespace vetrasc::lsp
