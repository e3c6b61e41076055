#include "lsp/diagnostics.h"

#include <string>

namespace vetrasc::lsp {
namespace {

enum Severity : int { kError = 1, kWarning = 2 };

using DiagnosticSource = void (*)(const DiagnosticContext& context,
                                  CollectedDiagnostics& diagnostics, size_t& room);

Json RangeOf(const DiagnosticContext& context, TextSpan span) {
  return RangeJson(context.lines.ToRange(span.offset, span.length, context.encoding));
}

// Each error where it is shown, the messages that follow it, at their own
// tokens, as its relatedInformation; there are never more than can be
// published.
void CompilerErrors(const DiagnosticContext& context, CollectedDiagnostics& diagnostics,
                    size_t& room) {
  for (const DiagnosticGroup& group : context.errors.Groups()) {
    Json diagnostic = {{"range", RangeOf(context, group.error.shown)},
                       {"severity", kError},
                       {"source", "vetrasc"},
                       {"message", group.error.message}};
    Json related = Json::array();
    for (const ShownMessage& note : group.notes) {
      related.push_back(
          {{"location", {{"uri", context.uri}, {"range", RangeOf(context, note.shown)}}},
           {"message", note.message}});
    }
    if (!related.empty()) diagnostic["relatedInformation"] = std::move(related);
    diagnostics.published.push_back(std::move(diagnostic));
    if (context.model != nullptr) diagnostics.fixes.push_back(ErrorFixes(group));
    room -= 1 + group.notes.size();
  }
}

// vetrasc-check's warnings, each named by its code, as many as there is room
// for; the rest are counted, not worded.
void Warnings(const DiagnosticContext& context, CollectedDiagnostics& diagnostics, size_t& room) {
  const std::vector<Warning>& warnings = context.check.warnings;
  for (size_t i = 0; i < warnings.size(); ++i) {
    if (room == 0) {
      diagnostics.omitted += warnings.size() - i;
      return;
    }
    --room;
    const Warning& warning = warnings[i];
    diagnostics.published.push_back({{"range", RangeOf(context, {warning.offset, warning.length})},
                                     {"severity", kWarning},
                                     {"code", InfoOf(warning.kind).name},
                                     {"source", "vetrasc"},
                                     {"message", WarningMessage(warning, context.text)}});
    if (context.model != nullptr) {
      diagnostics.fixes.push_back(WarningFixes(warning, context.text, *context.model));
    }
  }
}

// Each source adds its diagnostics after those of the sources before it.
constexpr DiagnosticSource kDiagnosticSources[] = {
    CompilerErrors,
    Warnings,
};

}  // namespace

CollectedDiagnostics CollectDiagnostics(const std::string& uri, std::string_view text,
                                        PositionEncoding encoding, const ScriptModel* model) {
  const LineIndex lines(text);
  // One compilation gives the errors and the warnings.
  DiagnosticGroups errors(kMaxPublishedDiagnostics);
  const CheckResult check = CheckScript(text, &errors);
  const DiagnosticContext context{uri, text, lines, encoding, errors, check, model};
  CollectedDiagnostics diagnostics{Json::array(), errors.Omitted(), {}};
  size_t room = kMaxPublishedDiagnostics;
  for (const DiagnosticSource source : kDiagnosticSources) source(context, diagnostics, room);
  return diagnostics;
}

}  // namespace vetrasc::lsp
