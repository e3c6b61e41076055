// Where the parts of one compilation send their diagnostics.
#ifndef VETRASC_COMPILER_REPORTER_H_
#define VETRASC_COMPILER_REPORTER_H_

#include <cstddef>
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
  void Report(std::string_view message);
  /// Report that gives the failed result.
  Failure Fail(std::string_view message) {
    Report(message);
    return {};
  }
  /// Fails with `message` just past the last token read, on its line and 0
  /// bytes long: where the text ended while more was needed.
  Failure FailAfterToken(std::string_view message);

  bool Failed() const { return failed; }

 private:
  void ReportAt(int64_t line, std::string_view message, size_t offset, size_t length);

  const Lexer& lexer;
  DiagnosticSink* sink = nullptr;
  bool failed = false;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_REPORTER_H_
