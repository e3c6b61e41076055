// The diagnostics published for a document: every source in turn, the
// compiler's errors first.
#ifndef VETRASC_LSP_DIAGNOSTICS_H_
#define VETRASC_LSP_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/warnings.h"
#include "lsp/protocol.h"
#include "lsp/text_positions.h"
#include "vetrasc/compiler.h"

namespace vetrasc::lsp {

// An editor cannot show more; the compiler gives thousands only for a script
// far past the size of a compiled file, one per byte that does not fit.
constexpr size_t kMaxPublishedDiagnostics = 1000;

/// What every source of diagnostics reads.
struct DiagnosticContext {
  std::string_view text;
  const LineIndex& lines;
  PositionEncoding encoding;
  const std::vector<Diagnostic>& errors;  // the compiler's first, as many as can be published
  const CheckResult& check;               // the warnings
};

struct CollectedDiagnostics {
  Json published;         // the protocol's Diagnostic objects, at most kMaxPublishedDiagnostics
  uint64_t omitted = 0;   // those left out for the limit
};

/// The diagnostics of `text`. Only those published are kept, so that the
/// millions of a script far past the size limit cost no memory.
CollectedDiagnostics CollectDiagnostics(std::string_view text, PositionEncoding encoding);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_DIAGNOSTICS_H_
