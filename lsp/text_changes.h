// The edits of a didChange, applied to a document's text in order.
#ifndef VETRASC_LSP_TEXT_CHANGES_H_
#define VETRASC_LSP_TEXT_CHANGES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lsp/text_positions.h"

namespace vetrasc::lsp {

/// One edit: the text between the range's ends replaced, or the whole text
/// when there is no range.
struct TextChange {
  std::optional<Range> range;
  std::string text;
};

/// Applies `changes` to `text` in order, each with positions in the text the
/// ones before it left, counted in `encoding`. A batch costs time in
/// proportion to the text and the changes: each change costs the distance
/// from the one before, its column and its own text. False when the text
/// would pass `maxBytes` on the way; `text` is then partly changed.
bool ApplyChanges(std::string& text, std::vector<TextChange>& changes, PositionEncoding encoding,
                  size_t maxBytes);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_TEXT_CHANGES_H_
