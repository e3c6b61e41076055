// Compile: one compilation from start to the copy of its bytes.
#include "compiler/script_compiler.h"

#include <new>
#include <vector>

namespace vetrasc {

bool ScriptCompiler::Compile(std::string_view text, DiagnosticSink* diagnostics, bool sourceMap,
                             CompileResult& result, SyntaxObserver* syntax) {
  result.bytes.clear();
  result.statements.clear();
  Reset(text, diagnostics, sourceMap ? &result.statements : nullptr, syntax);
  // The parse can go on after a diagnostic, so its return value alone does not prove success; the
  // bytes are copied only when nothing was reported.
  result.succeeded = ParseScript() && !reporter.Failed() && CopyBytes(result.bytes);
  if (!result.succeeded) result.statements = {};
  // Comes once the result is settled, so the observer hears the remaining tokens of failed scripts
  // too.
  if (observer != nullptr) TellRest();
  // The pointer leads into the caller's result, which may be gone before the next compilation.
  statements = nullptr;
  return result.succeeded;
}

void ScriptCompiler::Reset(std::string_view text, DiagnosticSink* diagnostics,
                           std::vector<StatementSpan>* spans, SyntaxObserver* syntax) {
  reporter.Reset(diagnostics);
  statements = spans;
  observer = syntax;
  lexer.Reset(text, syntax);
  buffer.Clear();
  constantCount = 0;
  paramCount = 0;
  parenDepth = 0;
  nestingDepth = 0;
  abandoned = false;
  leafStatementFlags = 0;
  if (syntax != nullptr) comparisons.Reset(lexer, *syntax);
  tree.Clear();
}

// The tokens the parse did not reach, which the compiler itself never reads.
void ScriptCompiler::TellRest() {
  while (NextToken()) {
  }
}

bool ScriptCompiler::CopyBytes(std::vector<uint8_t>& bytes) {
  // Running out of memory here becomes an ordinary diagnostic; Fail's result converts to false,
  // which makes the compilation fail.
  try {
    bytes.assign(buffer.begin(), buffer.end());
    return true;
  } catch (const std::bad_alloc&) {
    return Fail("Unable to allocate memory for buffer!");
  }
}

}  // namespace vetrasc
