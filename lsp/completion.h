// Completion: the words that may stand where the cursor is, by section.
#ifndef VETRASC_LSP_COMPLETION_H_
#define VETRASC_LSP_COMPLETION_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// CompletionItem[]: what may stand at `offset`. In the header the next
/// section's keyword once a declaration is closed (UserParams first, only
/// BeginScript after Output's ";"), the input sources after Input and the
/// output forms after Output; in the statements the built-in names, Mat00 to
/// Mat33, the parameters the statements can reach, the functions with their
/// "(", and EndScript where a statement may start; after EndScript nothing.
Json CompletionAt(const ScriptView& script, size_t offset);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_COMPLETION_H_
