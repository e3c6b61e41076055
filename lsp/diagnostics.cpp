#include "lsp/diagnostics.h"

#include <string>

namespace vetrasc::lsp {
namespace {

enum Severity : int { kError = 1, kWarning = 2 };

using DiagnosticSource = void (*)(const DiagnosticContext& context,
                                  CollectedDiagnostics& diagnostics);

// Keeps the compiler's diagnostics that can be published, as they come, and
// counts the rest.
class PublishableErrors final : public DiagnosticSink {
 public:
  void Report(int64_t line, std::string_view message, size_t offset, size_t length) override {
    if (kept.size() == kMaxPublishedDiagnostics) {
      ++omitted;
      return;
    }
    kept.push_back({line, std::string(message), offset, length});
  }

  std::vector<Diagnostic> kept;
  uint64_t omitted = 0;
};

// Each over the token the compiler stood on; there are never more than can
// be published.
void CompilerErrors(const DiagnosticContext& context, CollectedDiagnostics& diagnostics) {
  for (const Diagnostic& diagnostic : context.errors) {
    const Range range = context.lines.ToRange(diagnostic.offset, diagnostic.length, context.encoding);
    diagnostics.published.push_back({{"range", RangeJson(range)},
                                     {"severity", kError},
                                     {"source", "vetrasc"},
                                     {"message", diagnostic.message}});
  }
}

// vetrasc-check's warnings, each named by its code, as many as there is room
// for; the rest are counted, not worded.
void Warnings(const DiagnosticContext& context, CollectedDiagnostics& diagnostics) {
  const std::vector<Warning>& warnings = context.check.warnings;
  for (size_t i = 0; i < warnings.size(); ++i) {
    if (diagnostics.published.size() >= kMaxPublishedDiagnostics) {
      diagnostics.omitted += warnings.size() - i;
      return;
    }
    const Warning& warning = warnings[i];
    const Range range = context.lines.ToRange(warning.offset, warning.length, context.encoding);
    diagnostics.published.push_back({{"range", RangeJson(range)},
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

CollectedDiagnostics CollectDiagnostics(std::string_view text, PositionEncoding encoding) {
  const LineIndex lines(text);
  // One compilation gives the errors and the warnings.
  PublishableErrors errors;
  const CheckResult check = CheckScript(text, &errors);
  const DiagnosticContext context{text, lines, encoding, errors.kept, check};
  CollectedDiagnostics diagnostics{Json::array(), errors.omitted};
  for (const DiagnosticSource source : kDiagnosticSources) source(context, diagnostics);
  return diagnostics;
}

}  // namespace vetrasc::lsp
