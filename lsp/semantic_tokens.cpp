#include "lsp/semantic_tokens.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "lsp/script_outline.h"
#include "lsp/script_words.h"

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
static_assert(std::size(kTokenTypes) == kComment + 1);

// Token modifiers, as bits.
enum TokenModifier : uint32_t {
  kDeclaration = 1u << 0,
  kDefaultLibrary = 1u << 1,
};
constexpr const char* kTokenModifiers[] = {"declaration", "defaultLibrary"};

struct Classified {
  uint32_t type;
  uint32_t modifiers = 0;
};

std::optional<Classified> ClassifyName(const ScriptToken& token,
                                       const std::vector<ParamDeclaration>& params) {
  if (token.section != Section::Body) {
    for (const ParamDeclaration& param : params) {
      if (param.offset == token.offset) return Classified{kParameter, kDeclaration};
    }
    return std::nullopt;
  }
  switch (ResolveName(token.text, params).kind) {
    case NameKind::Builtin:
      return Classified{kVariable, kDefaultLibrary};
    case NameKind::Matrix:
    case NameKind::BadMatrix:
      return Classified{kProperty, kDefaultLibrary};
    case NameKind::Param:
      return Classified{kParameter};
    case NameKind::Function:
      return Classified{kFunction, kDefaultLibrary};
    case NameKind::Unknown:
      break;
  }
  return std::nullopt;
}

std::optional<Classified> Classify(const ScriptToken& token,
                                   const std::vector<ParamDeclaration>& params) {
  if (token.comment) return Classified{kComment};
  if (token.section == Section::End && token.kind != TokenKind::EndScript) return std::nullopt;
  switch (token.kind) {
    case TokenKind::Identifier:
      return ClassifyName(token, params);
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
      return Classified{kKeyword};  // the words of the token table
  }
}

}  // namespace

Json SemanticTokensLegend() {
  return {{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}};
}

Json SemanticTokensOf(std::string_view text, PositionEncoding encoding) {
  const std::vector<ParamDeclaration> params = DeclaredParams(text);
  std::vector<uint64_t> data;
  const LineIndex lines(text);
  Position previous;
  for (ScriptScanner scanner(text); scanner.Next() && data.size() < 5 * kMaxSemanticTokens;) {
    const ScriptToken& token = scanner.Current();
    const std::optional<Classified> classified = Classify(token, params);
    if (!classified) continue;
    const Range range = lines.ToRange(token.offset, token.length, encoding);
    const uint64_t deltaLine = range.start.line - previous.line;
    data.insert(
        data.end(),
        {deltaLine,
         deltaLine == 0 ? range.start.character - previous.character : range.start.character,
         range.end.character - range.start.character, classified->type, classified->modifiers});
    previous = range.start;
  }
  return {{"data", std::move(data)}};
}

}  // namespace vetrasc::lsp
