// Hover: what the token under the cursor is, as the compiler reads it.
#ifndef VETRASC_LSP_HOVER_H_
#define VETRASC_LSP_HOVER_H_

#include <cstddef>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

/// A Hover with Markdown contents and the token's range, or null where
/// there is nothing to tell (an operator, a blank, a comment).
Json HoverAt(std::string_view text, size_t offset, PositionEncoding encoding);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_HOVER_H_
