// Hover: what the token under the cursor is, as the compiler reads it.
#ifndef VETRASC_LSP_HOVER_H_
#define VETRASC_LSP_HOVER_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// A Hover with Markdown contents and the token's range, or null where
/// there is nothing to tell (an operator, a blank, a comment). A character
/// that the compiler reads as several one-byte tokens is told token by token.
Json HoverAt(const ScriptView& script, size_t offset);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_HOVER_H_
