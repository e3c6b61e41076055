// Two observers of one compile, so that one compilation serves both.
#ifndef VETRASC_ANALYSIS_OBSERVER_PAIR_H_
#define VETRASC_ANALYSIS_OBSERVER_PAIR_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/syntax_observer.h"

namespace vetrasc {

/// Tells each event to `first`, then to `second`.
class ObserverPair final : public SyntaxObserver {
 public:
  // Both observers are held by reference, so they must outlive the compile this object is handed
  // to.
  ObserverPair(SyntaxObserver& a, SyntaxObserver& b) : first(a), second(b) {}

  // The second hears of a token only after the first has returned, so the two streams interleave
  // event by event. An event left out of this class would reach neither observer.
  void Token(TokenKind kind, TextSpan token) override {
    first.Token(kind, token);
    second.Token(kind, token);
  }
  void Comment(TextSpan comment) override {
    first.Comment(comment);
    second.Comment(comment);
  }
  void Parameter(std::string_view name, TextSpan token) override {
    first.Parameter(name, token);
    second.Parameter(name, token);
  }
  void Name(uint8_t reg, TextSpan token) override {
    first.Name(reg, token);
    second.Name(reg, token);
  }
  // A negative `reg` is how the compiler tells that the pool was full; it goes on unchanged, so
  // each observer tests for it itself.
  void Constant(float value, int reg, TextSpan literal) override {
    first.Constant(value, reg, literal);
    second.Constant(value, reg, literal);
  }
  void Assignment(uint8_t target, TextSpan name) override {
    first.Assignment(target, name);
    second.Assignment(target, name);
  }
  // Both get the same `grouping` object by reference; an observer that wants it later copies it,
  // as the script model does.
  void AfterComparison(TokenKind comparison, TokenKind additive, TextSpan token,
                       const ComparisonGrouping& grouping) override {
    first.AfterComparison(comparison, additive, token, grouping);
    second.AfterComparison(comparison, additive, token, grouping);
  }
  void Statement(StatementForm form, TextSpan text) override {
    first.Statement(form, text);
    second.Statement(form, text);
  }
  void BodyEnd(TextSpan token) override {
    first.BodyEnd(token);
    second.BodyEnd(token);
  }

 private:
  SyntaxObserver& first;
  SyntaxObserver& second;
};

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_OBSERVER_PAIR_H_
