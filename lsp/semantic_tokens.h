// Semantic tokens: every keyword, name, number, operator and comment with
// its class, as the compiler resolves it, so that a hidden parameter is
// coloured as the built-in it stands for.
#ifndef VETRASC_LSP_SEMANTIC_TOKENS_H_
#define VETRASC_LSP_SEMANTIC_TOKENS_H_

#include <cstddef>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

// Enough for a script a thousand times the size of a compiled file; the
// rest of a larger document stays uncoloured rather than flood the editor.
constexpr size_t kMaxSemanticTokens = 200000;

/// The legend announced in the capabilities: token types and modifiers.
Json SemanticTokensLegend();
/// SemanticTokens {data}, relative-encoded as the protocol asks.
Json SemanticTokensOf(std::string_view text, PositionEncoding encoding);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SEMANTIC_TOKENS_H_
