// The diagnostics published for a document: every source in turn, the
// compiler's errors first.
#ifndef VETRASC_LSP_DIAGNOSTICS_H_
#define VETRASC_LSP_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fixes.h"
#include "analysis/script_model.h"
#include "analysis/shown_diagnostics.h"
#include "analysis/warnings.h"
#include "lsp/protocol.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

// An editor cannot show more; the compiler gives thousands only for a script
// far past the size of a compiled file, one per byte that does not fit.
// Notes count as much as the diagnostics they belong to.
constexpr size_t kMaxPublishedDiagnostics = 1000;

/// What every source of diagnostics reads.
struct DiagnosticContext {
  const std::string& uri;
  std::string_view text;
  const LineIndex& lines;
  PositionEncoding encoding;
  const DiagnosticGroups& errors;  // the compiler's, as many messages as can be published
  const CheckResult& check;        // the warnings
  const ScriptModel* model;        // for the fixes; none: no fixes
};

struct CollectedDiagnostics {
  Json published;                       // the protocol's Diagnostic objects
  uint64_t omitted = 0;                 // messages left out for the limit
  std::vector<std::vector<Fix>> fixes;  // of each published one, when asked for
};

/// The diagnostics of `text`, the text of `uri`: each error of the compiler
/// with its notes as relatedInformation, then the warnings; at most
/// kMaxPublishedDiagnostics messages in all, so that the millions of a
/// script far past the size limit cost no memory. With `model`, the model of
/// `text`, the fixes of each.
CollectedDiagnostics CollectDiagnostics(const std::string& uri, std::string_view text,
                                        PositionEncoding encoding,
                                        const ScriptModel* model = nullptr);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_DIAGNOSTICS_H_
