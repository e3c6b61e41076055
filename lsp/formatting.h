// Formatting a document, whole or one range of it, as vetrasc-fmt formats a
// script: the formatter's edits as the protocol's TextEdits.
#ifndef VETRASC_LSP_FORMATTING_H_
#define VETRASC_LSP_FORMATTING_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// The edits that format the whole document; none when it has errors.
Json FormattingOf(const ScriptView& script);

/// The edits that format the lines `range` starts and ends on and those
/// between: the ones that touch them. Each edit keeps the document compiling
/// as it did, so any of them may be left out.
Json RangeFormattingOf(const ScriptView& script, const Range& range);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_FORMATTING_H_
