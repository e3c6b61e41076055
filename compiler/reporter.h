// Where the parts of one compilation send their diagnostics.
#ifndef VETRASC_COMPILER_REPORTER_H_
#define VETRASC_COMPILER_REPORTER_H_

#include <cstdint>
#include <string_view>

#include "compiler/compile.h"
#include "compiler/lexer.h"
#include "compiler/syntax_node.h"

namespace vetrasc {

/// What Fail gives back: false to an operation that returns bool, no node to
/// a parse, so that reporting and returning are one statement.
struct Failure {
  constexpr operator bool() const { return false; }
  constexpr operator NodeId() const { return kNoNode; }
};

/// Passes each diagnostic to the sink at the place of the lexer's current
/// token, and remembers that the compilation failed.
class Reporter {
 public:
  explicit Reporter(const Lexer& tokens) : lexer(tokens) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  /// Starts a compilation that reports to `diagnostics` (none: silently).
  void Reset(DiagnosticSink* diagnostics) {
    sink = diagnostics;
    failed = false;
  }

  /// Reports `message` on the current token's line; the compilation fails.
  void Report(std::string_view message) { ReportAt(lexer.CurrentLine(), message); }
  /// Reports `message` on `line`, at the current token; the compilation fails.
  void ReportAt(int64_t line, std::string_view message);
  /// Report and ReportAt that give the failed result.
  Failure Fail(std::string_view message) {
    Report(message);
    return {};
  }
  Failure FailAt(int64_t line, std::string_view message) {
    ReportAt(line, message);
    return {};
  }

  bool Failed() const { return failed; }

 private:
  const Lexer& lexer;
  DiagnosticSink* sink = nullptr;
  bool failed = false;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_REPORTER_H_
