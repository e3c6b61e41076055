// What the parser recognises, told as it recognises it, for tools that judge
// scripts (the checker, the language server) without a parser of their own.
#ifndef VETRASC_COMPILER_SYNTAX_OBSERVER_H_
#define VETRASC_COMPILER_SYNTAX_OBSERVER_H_

#include <cstddef>
#include <cstdint>

#include "vocabulary/token_kind.h"

namespace vetrasc {

/// Where a token or a run of text is: byte offset and length in the script.
struct TextSpan {
  size_t offset = 0;
  size_t length = 0;
};

/// How a body statement computes.
enum class StatementForm : uint8_t {
  Assignment,  // name "=" expression, possibly in parentheses
  Expression,  // an expression whose value is discarded
  Operand,     // only a name or a number: it emits no code
};

/// Receives the parser's findings in source order. A compilation calls it
/// only where it has one (CompileOptions::syntax); after a diagnostic the
/// parse may go on and tell more, which the observer judges as it sees fit.
class SyntaxObserver {
 public:
  /// A declared parameter: its name (as the compiler keeps it, cut to
  /// kMaxTokenLength) and its token. Numbers follow declaration order.
  virtual void Parameter(const char* name, TextSpan token) = 0;
  /// A name read or written as register `reg`.
  virtual void Name(uint8_t reg, TextSpan token) = 0;
  /// An assignment to register `target`, named by the token `name`.
  virtual void Assignment(uint8_t target, TextSpan name) = 0;
  /// A "+" or "-" (`additive`, at `token`) whose left operand is the
  /// unparenthesised result of a "<" or ">" (`comparison`).
  virtual void AfterComparison(TokenKind comparison, TokenKind additive, TextSpan token) = 0;
  /// A body statement that parsed whole, from its first token through its ";".
  virtual void Statement(StatementForm form, TextSpan text) = 0;
  /// The "EndScript" that ends the body.
  virtual void BodyEnd(TextSpan token) = 0;

 protected:
  ~SyntaxObserver() = default;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SYNTAX_OBSERVER_H_
