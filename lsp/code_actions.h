// Code actions: the quick fixes of the diagnostics where the client asks,
// each tied to its diagnostic and to the document's version.
#ifndef VETRASC_LSP_CODE_ACTIONS_H_
#define VETRASC_LSP_CODE_ACTIONS_H_

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// CodeAction[] of kind quickfix for the diagnostics of the document now
/// that params.context.diagnostics names (by range and message) or that
/// meet params.range; none when params.context.only leaves out quickfix.
Json CodeActionsFor(const ScriptView& script, const Json& params);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_CODE_ACTIONS_H_
