// The diagnostics published for a document: every source in turn, the
// compiler's errors first.
#ifndef VETRASC_LSP_DIAGNOSTICS_H_
#define VETRASC_LSP_DIAGNOSTICS_H_

#include <cstddef>
#include <string_view>

#include "analysis/warnings.h"
#include "lsp/protocol.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

// An editor cannot show more; the compiler gives thousands only for a script
// far past the size of a compiled file, one per byte that does not fit.
constexpr size_t kMaxPublishedDiagnostics = 1000;

/// What every source of diagnostics reads.
struct DiagnosticContext {
  std::string_view text;
  const LineIndex& lines;
  PositionEncoding encoding;
  const CheckResult& check;  // the compiler's diagnostics and the warnings
};

/// The protocol's Diagnostic objects for `text`, at most
/// kMaxPublishedDiagnostics of them.
Json CollectDiagnostics(std::string_view text, PositionEncoding encoding);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_DIAGNOSTICS_H_
