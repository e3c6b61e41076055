// What the compiler reads and the parser recognises, told as it happens, for
// tools that judge or explain scripts (the checker, the language server)
// without a parser of their own.
#ifndef VETRASC_COMPILER_SYNTAX_OBSERVER_H_
#define VETRASC_COMPILER_SYNTAX_OBSERVER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vocabulary/token_kind.h"

namespace vetrasc {

/// Where a token or a run of text is: byte offset and length in the script.
struct TextSpan {
  size_t offset = 0;
  size_t length = 0;
  bool operator==(const TextSpan&) const = default;
};

/// Where a comparison stands, and the "+" or "-" that takes its result as
/// its left operand: in a < b + c, a < b from `start` to `comparisonEnd`,
/// b from `rightStart`, and c up to `end`. Offsets in bytes; each end is one
/// past the last byte of its token.
struct ComparisonGrouping {
  size_t start = 0;
  size_t rightStart = 0;
  size_t comparisonEnd = 0;
  size_t end = 0;  // where the "+" or "-"'s right operand ends, as far as it parsed
};

/// How a body statement computes.
enum class StatementForm : uint8_t {
  Assignment,  // name "=" expression, possibly in parentheses
  Expression,  // an expression whose value is discarded
  Operand,     // only a name or a number: it emits no code
};

/// Receives the compiler's findings in source order. A compilation calls it
/// only where it has one (CompileOptions::syntax); after a diagnostic the
/// parse may go on and tell more, which the observer judges as it sees fit.
/// An event does nothing unless the observer overrides it.
class SyntaxObserver {
 public:
  /// Each token as it becomes the parser's current one; once the parse is
  /// over, each token it did not reach, up to the end of the text, so that
  /// every token of the text is told once, in order.
  virtual void Token(TokenKind /*kind*/, TextSpan /*token*/) {}
  /// A comment, from its "#" up to its line's "\n" or "\r\n", told before
  /// the token after it.
  virtual void Comment(TextSpan /*comment*/) {}
  /// A declared parameter: its name (as the compiler keeps it, cut to
  /// kMaxTokenLength) and its token. Numbers follow declaration order.
  virtual void Parameter(std::string_view /*name*/, TextSpan /*token*/) {}
  /// A name read or written as register `reg`.
  virtual void Name(uint8_t /*reg*/, TextSpan /*token*/) {}
  /// A number of the statements, of value `value`, pooled as constant
  /// register `reg`; -1 when the pool was full.
  virtual void Constant(float /*value*/, int /*reg*/, TextSpan /*literal*/) {}
  /// An assignment to register `target`, named by the token `name`.
  virtual void Assignment(uint8_t /*target*/, TextSpan /*name*/) {}
  /// A "+" or "-" (`additive`, at `token`) whose left operand is the
  /// unparenthesised result of a "<" or ">" (`comparison`), told once its
  /// right operand is parsed (or failed).
  virtual void AfterComparison(TokenKind /*comparison*/, TokenKind /*additive*/,
                               TextSpan /*token*/, const ComparisonGrouping& /*grouping*/) {}
  /// A body statement that parsed whole, from its first token through its ";".
  virtual void Statement(StatementForm /*form*/, TextSpan /*text*/) {}
  /// The "EndScript" that ends the body.
  virtual void BodyEnd(TextSpan /*token*/) {}

 protected:
  ~SyntaxObserver() = default;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SYNTAX_OBSERVER_H_
