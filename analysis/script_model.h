// The script model: what a tool that explains a script knows of it, from one
// observed compile. The compiler tells every token and comment of the text,
// the parameters it declares and the constants it pools; the model places
// each token in its section and resolves each name of the statements with
// ResolveName, as the parser does, so the model never disagrees with the
// compiler. Past the place where a parse stopped, the tokens keep the
// section of the keyword before them, so a script being typed keeps its
// names.
#ifndef VETRASC_ANALYSIS_SCRIPT_MODEL_H_
#define VETRASC_ANALYSIS_SCRIPT_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/syntax_observer.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

// A text of more tokens and comments keeps only the first this many, 64 MiB
// at most, so that a document of hundreds of megabytes costs no more; the
// million lines of a document of 100 MB of comments fit.
constexpr size_t kMaxModelEntries = size_t{1} << 21;

/// The section a token stands in: the one the last section keyword at or
/// before it opens.
enum class ScriptSection : uint8_t { None, UserParams, Input, Output, Body, End };

/// The header's sections: declarations that a ";" ends.
constexpr bool IsDeclaration(ScriptSection section) {
  return section == ScriptSection::UserParams || section == ScriptSection::Input ||
         section == ScriptSection::Output;
}

/// What a token is to the script, besides its kind.
enum class TokenRole : uint8_t {
  None,
  Parameter,       // declares parameter `value`
  Name,            // a name of the statements, standing for `meaning`
  Constant,        // a number the compiler pooled as constant `value`
  PastPool,        // a number the compiler found the constant pool full for
  DeclarationEnd,  // the ";" that ends a header declaration
};

struct ScriptToken {
  TextSpan span;  // in the text, however long the token is
  TokenKind kind = TokenKind::Invalid;
  ScriptSection section = ScriptSection::None;
  TokenRole role = TokenRole::None;
  uint8_t value = 0;    // Parameter, Constant
  NameMeaning meaning;  // Name
};
static_assert(sizeof(ScriptToken) <= 32, "kMaxModelEntries counts on it");

/// A parameter the compiler declared.
struct ScriptParameter {
  std::string name;  // as the compiler keeps it, cut to kMaxTokenLength
  TextSpan token;
  NameMeaning meaning;  // what the name stands for in the statements
};

/// A "+" or "-" that takes an unparenthesised "<" or ">" as its left
/// operand, and where the operands stand.
struct ScriptComparison {
  TextSpan additive;  // the "+" or "-"
  ComparisonGrouping grouping;
};

/// A section: its keyword, up to the end of the section's last token.
struct ScriptSectionSpan {
  ScriptSection section = ScriptSection::None;
  TokenKind keyword = TokenKind::Invalid;
  size_t start = 0;
  size_t end = 0;
  TokenKind value = TokenKind::Invalid;  // Input, Output: the source or form it declares
};

class ScriptModel {
 public:
  /// Compiles `text` (which ends at its first NUL) once and keeps what it
  /// learns; the text itself is not kept.
  explicit ScriptModel(std::string_view text);

  /// The tokens in text order, the ones after "EndScript" and after where a
  /// parse stopped included; comments are not among them.
  const std::vector<ScriptToken>& Tokens() const { return tokens; }
  /// The comments in text order.
  const std::vector<TextSpan>& Comments() const { return comments; }
  const std::vector<ScriptParameter>& Parameters() const { return parameters; }
  /// The constant pool, by place.
  const std::vector<float>& Constants() const { return constants; }
  const std::vector<ScriptSectionSpan>& Sections() const { return sections; }
  /// Each "+" or "-" after an unparenthesised comparison, in text order.
  const std::vector<ScriptComparison>& Comparisons() const { return comparisons; }
  /// False when the text held more than kMaxModelEntries tokens and comments.
  bool Complete() const { return complete; }

  /// The token that holds byte `offset`, or else the one that ends right at
  /// it; null when there is none.
  const ScriptToken* TokenAt(size_t offset) const;
  /// True when `offset` is inside a comment, after its "#".
  bool InComment(size_t offset) const;
  /// The parameter that the token holding `offset` (or ending at it)
  /// declares or, in the statements, names.
  std::optional<size_t> ParameterNamedAt(size_t offset) const;
  /// The names of the statements that stand for parameter `parameter`.
  std::vector<const ScriptToken*> UsesOf(size_t parameter) const;

 private:
  class Builder;

  void Finish(std::string_view text);
  void PlaceTokens(std::string_view text, std::span<const std::string_view> names);
  void FindSections();

  std::vector<ScriptToken> tokens;
  std::vector<TextSpan> comments;
  std::vector<ScriptParameter> parameters;
  std::vector<float> constants;
  std::vector<ScriptSectionSpan> sections;
  std::vector<ScriptComparison> comparisons;
  bool complete = true;
};

/// The text of `token` in `text` as the compiler reads it: cut to
/// kMaxTokenLength characters.
std::string_view TokenSource(std::string_view text, const ScriptToken& token);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_SCRIPT_MODEL_H_
