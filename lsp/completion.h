// Completion: the words that may stand where the cursor is, by section.
#ifndef VETRASC_LSP_COMPLETION_H_
#define VETRASC_LSP_COMPLETION_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// CompletionItem[]: in the header the section keywords in their order, the
/// input sources after Input and the output forms after Output; in the
/// statements the built-in names, Mat00 to Mat33, the parameters the
/// statements can reach and the functions with their "(".
Json CompletionAt(const ScriptView& script, size_t offset);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_COMPLETION_H_
