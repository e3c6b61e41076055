/*
 * Notices a comparison whose right operand is directly followed by plus or minus at the same
 * level, as in a < b + c, and tells the observer once the operand after that sign has ended. The
 * parser's calls must follow its reading: Start, then RightOperand and RightOperandEnds for each
 * operator.
 */
#include "compiler/comparison_tracker.h"

#include "compiler/script_compiler.h"

namespace vetrasc {
namespace {

bool IsComparison(TokenKind kind) {
  return kind == TokenKind::LessSign || kind == TokenKind::GreaterSign;
}

bool IsAdditive(TokenKind kind) {
  return kind == TokenKind::Plus || kind == TokenKind::Minus;
}

}  // namespace

// Two levels of expression, "+" and "*", in each nesting.
constexpr size_t kLevels = 2;

ComparisonTracker::State& ComparisonTracker::At(uint32_t nesting, uint8_t level) {
  // Each nesting has its own pair of slots, so an inner expression leaves the outer one's state
  // intact: nesting 2, level 1 is slot 5.
  const size_t slot = size_t{nesting} * kLevels + level;
  if (slot >= states.size()) states.resize(slot + 1);
  return states[slot];
}

void ComparisonTracker::Start(uint32_t nesting, uint8_t level) {
  State& state = At(nesting, level);
  state = State{};
  state.start = lexer->CurrentOffset();
}

void ComparisonTracker::RightOperand(uint32_t nesting, uint8_t level) {
  State& state = At(nesting, level);
  // Expects the operator, one byte long, to be the token just consumed.
  state.op = {lexer->PreviousEnd() - 1, 1};
  state.rightStart = lexer->CurrentOffset();
}

void ComparisonTracker::RightOperandEnds(uint32_t nesting, uint8_t level, TokenKind op) {
  State& state = At(nesting, level);
  const size_t end = lexer->PreviousEnd();
  if (state.comparison != TokenKind::Invalid && IsAdditive(op)) {
    observer->AfterComparison(state.comparison, op, state.op,
                              {state.start, state.comparisonRight, state.comparisonEnd, end});
  }
  // In a < b + c this holds when b ends; the report follows when c ends, with op by then at the
  // plus sign.
  const bool taken = IsComparison(op) && IsAdditive(lexer->CurrentKind());
  state.comparison = taken ? op : TokenKind::Invalid;
  state.comparisonRight = state.rightStart;
  state.comparisonEnd = end;
}

// Out of line, so that the parser's frames stay as small as without an
// observer.
void ScriptCompiler::TrackExpression(uint8_t level) {
  comparisons.Start(nestingDepth, level);
}

void ScriptCompiler::TrackRightOperand(uint8_t level) {
  comparisons.RightOperand(nestingDepth, level);
}

void ScriptCompiler::TrackRightOperandEnd(uint8_t level, TokenKind op) {
  comparisons.RightOperandEnds(nestingDepth, level, op);
}

}  // namespace vetrasc
