// An edit of a script's text, as quick fixes, rename and --fix make them.
#ifndef VETRASC_ANALYSIS_TEXT_EDIT_H_
#define VETRASC_ANALYSIS_TEXT_EDIT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vetrasc {

/// The `length` bytes at `offset` replaced by `text`.
struct TextEdit {
  size_t offset = 0;
  size_t length = 0;
  std::string text;
  bool operator==(const TextEdit&) const = default;
};

/// `text` with `edits` made, which are in text order and do not overlap
/// (insertions at one offset go in in their order).
std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_TEXT_EDIT_H_
