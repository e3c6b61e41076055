// Compile over one ScriptCompiler, with the choices of CompileOptions.
#include "compiler/compile.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "compiler/script_compiler.h"

namespace vetrasc {
namespace {

constexpr char kOutOfMemory[] = "Out of memory";

// Keeps the diagnostics in a result. When one cannot be stored, the ones
// after it are dropped too, so the list never has a gap, and it ends with
// "Out of memory" at the place of the lost one if even that fits.
class DiagnosticList final : public DiagnosticSink {
 public:
  explicit DiagnosticList(std::vector<Diagnostic>& list) : diagnostics(list) {}

  void Report(int64_t line, std::string_view message, size_t offset, size_t length) override {
    if (lost) return;
    try {
      diagnostics.push_back({line, std::string(message), offset, length});
    } catch (const std::bad_alloc&) {
      lost = true;
      lostAt = {line, {}, offset, length};
    }
  }

  void Finish() {
    if (!lost) return;
    try {
      lostAt.message = kOutOfMemory;  // short enough to need no allocation of its own
      diagnostics.push_back(std::move(lostAt));
    } catch (const std::bad_alloc&) {
      // The result still says the compilation failed.
    }
  }

 private:
  std::vector<Diagnostic>& diagnostics;
  bool lost = false;
  Diagnostic lostAt;
};

void CompileInto(std::string_view text, const CompileOptions& options, CompileResult& result) {
  // About 10 KiB of fixed-size state; the caller's stack holds it.
  ScriptCompiler compiler;
  if (options.diagnostics != nullptr) {
    compiler.Compile(text, options.diagnostics, options.sourceMap, result, options.syntax);
    return;
  }
  DiagnosticList list(result.diagnostics);
  compiler.Compile(text, &list, options.sourceMap, result, options.syntax);
  list.Finish();
}

}  // namespace

CompileResult Compile(std::string_view text, const CompileOptions& options) {
  CompileResult result;
  try {
    CompileInto(text, options, result);
  } catch (...) {
    // Nothing inside is expected to throw; should anything, the caller still
    // gets a failed result rather than an exception.
    result.succeeded = false;
    result.bytes = {};
    result.statements = {};
  }
  return result;
}

}  // namespace vetrasc
