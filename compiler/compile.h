// The entry point behind vetrasc::Compile, with the choices the command-line
// tool makes differently from other callers.
#ifndef VETRASC_COMPILER_COMPILE_H_
#define VETRASC_COMPILER_COMPILE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vetrasc/compiler.h"

namespace vetrasc {

class SyntaxObserver;

// Parentheses, unary minus signs and function arguments nest at most this
// deep; each level costs a few stack frames, so this keeps deep input far
// from the end of the stack.
constexpr uint32_t kMaxNesting = 1000;

/// Receives each diagnostic the moment the compiler reports it.
class DiagnosticSink {
 public:
  virtual void Report(int64_t line, std::string_view message, size_t offset, size_t length) = 0;

 protected:
  ~DiagnosticSink() = default;
};

struct CompileOptions {
  /// Where diagnostics go; null keeps them in the result. A script past the
  /// size limit gets one diagnostic per code byte that does not fit, so a
  /// caller that only prints them should stream them instead of keeping them.
  DiagnosticSink* diagnostics = nullptr;
  /// A body of millions of statements that emit no code has a source map of
  /// millions of spans; a caller that does not read it can go without.
  bool sourceMap = true;
  /// Told what the parser recognises, for tools that judge scripts; none
  /// costs nothing.
  SyntaxObserver* syntax = nullptr;
};

/// Compile(text), with diagnostics and the source map as `options` say.
CompileResult Compile(std::string_view text, const CompileOptions& options);

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_COMPILE_H_
