// Where the operands of the binary operators stand, for the observer's
// AfterComparison, kept outside the parser's frames: every "(" nests two
// levels of ParseExpression, so a state in their frames would cost stack at
// every level of a deeply nested expression. One state per expression being
// parsed, by its slot (its nesting and its level), which no other active
// expression shares.
#ifndef VETRASC_COMPILER_COMPARISON_TRACKER_H_
#define VETRASC_COMPILER_COMPARISON_TRACKER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/syntax_observer.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

class ComparisonTracker {
 public:
  /// Starts a compilation that reads `tokens` and tells `observer`.
  void Reset(const Lexer& tokens, SyntaxObserver& told) {
    lexer = &tokens;
    observer = &told;
    states.clear();
  }
  /// The expression of `level` at `nesting` starts at the current token.
  void Start(uint32_t nesting, uint8_t level);
  /// One of its operators was read; its right operand starts at the current
  /// token.
  void RightOperand(uint32_t nesting, uint8_t level);
  /// The right operand of operator `op` has ended (or failed) before the
  /// current token: tells the observer of a "+" or "-" that takes an
  /// unparenthesised comparison of this expression as its left operand.
  void RightOperandEnds(uint32_t nesting, uint8_t level, TokenKind op);

 private:
  struct State {
    size_t start = 0;
    TextSpan op;
    size_t rightStart = 0;
    // A "<" or ">" just made, whose result the "+" or "-" after it takes.
    TokenKind comparison = TokenKind::Invalid;
    size_t comparisonRight = 0;
    size_t comparisonEnd = 0;
  };
  State& At(uint32_t nesting, uint8_t level);

  const Lexer* lexer = nullptr;
  SyntaxObserver* observer = nullptr;
  std::vector<State> states;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_COMPARISON_TRACKER_H_
