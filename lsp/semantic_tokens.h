// Semantic tokens: every keyword, name, number, operator and comment with
// its class, as the compiler resolves it, so that a hidden parameter is
// coloured as the built-in it stands for. The bytes of a character outside
// ASCII are tokens of their own to the compiler; the character is coloured
// once, as its first byte, since the tokens may not overlap.
#ifndef VETRASC_LSP_SEMANTIC_TOKENS_H_
#define VETRASC_LSP_SEMANTIC_TOKENS_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

// Enough for a script a thousand times the size of a compiled file; the
// rest of a larger document stays uncoloured rather than flood the editor.
constexpr size_t kMaxSemanticTokens = 200000;

/// The legend announced in the capabilities: token types and modifiers.
Json SemanticTokensLegend();
/// SemanticTokens {data}, relative-encoded as the protocol asks.
Json SemanticTokensOf(const ScriptView& script);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SEMANTIC_TOKENS_H_
