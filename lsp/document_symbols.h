// Document symbols: the outline of a script, one symbol per section and the
// parameters inside UserParams.
#ifndef VETRASC_LSP_DOCUMENT_SYMBOLS_H_
#define VETRASC_LSP_DOCUMENT_SYMBOLS_H_

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// DocumentSymbol[]: one per section, the parameters inside UserParams,
/// each name legible (a byte outside printable ASCII as \xHH).
Json DocumentSymbolsOf(const ScriptView& script);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_DOCUMENT_SYMBOLS_H_
