#include "lsp/diagnostics.h"

#include "analysis/warnings.h"
#include "vetrasc/compiler.h"

namespace vetrasc::lsp {
namespace {

enum Severity : int { kError = 1, kWarning = 2 };

using DiagnosticSource = void (*)(const DiagnosticContext& context, Json& diagnostics);

// The range of the token the compiler stood on, on the line it printed.
Range CompilerRange(const DiagnosticContext& context, const Diagnostic& diagnostic) {
  const Range range = context.lines.ToRange(diagnostic.offset, diagnostic.length, context.encoding);
  if (static_cast<int64_t>(range.start.line) == diagnostic.line) return range;
  // A diagnostic reported away from its token: the start of its line.
  const size_t lineStart =
      context.lines.ToOffset({static_cast<uint64_t>(diagnostic.line), 0}, context.encoding);
  return context.lines.ToRange(lineStart, 0, context.encoding);
}

void CompilerErrors(const DiagnosticContext& context, Json& diagnostics) {
  for (const Diagnostic& diagnostic : context.check.compile.diagnostics) {
    if (diagnostics.size() == kMaxPublishedDiagnostics) return;
    diagnostics.push_back({{"range", RangeJson(CompilerRange(context, diagnostic))},
                           {"severity", kError},
                           {"source", "vetrasc"},
                           {"message", diagnostic.message}});
  }
}

// vetrasc-check's warnings, each named by its code.
void Warnings(const DiagnosticContext& context, Json& diagnostics) {
  for (const Warning& warning : context.check.warnings) {
    if (diagnostics.size() == kMaxPublishedDiagnostics) return;
    const Range range = context.lines.ToRange(warning.offset, warning.length, context.encoding);
    diagnostics.push_back({{"range", RangeJson(range)},
                           {"severity", kWarning},
                           {"code", InfoOf(warning.kind).name},
                           {"source", "vetrasc"},
                           {"message", WarningMessage(warning, context.text)}});
  }
}

// Each source adds its diagnostics after those of the sources before it.
constexpr DiagnosticSource kDiagnosticSources[] = {
    CompilerErrors,
    Warnings,
};

}  // namespace

Json CollectDiagnostics(std::string_view text, PositionEncoding encoding) {
  const LineIndex lines(text);
  // One compilation gives the errors and the warnings.
  const CheckResult check = CheckScript(text);
  const DiagnosticContext context{text, lines, encoding, check};
  Json diagnostics = Json::array();
  for (const DiagnosticSource source : kDiagnosticSources) source(context, diagnostics);
  return diagnostics;
}

}  // namespace vetrasc::lsp
