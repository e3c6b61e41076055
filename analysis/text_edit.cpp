/*
 * Builds the edited text in one forward pass over the original.
 */
#include "analysis/text_edit.h"

namespace vetrasc {

std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits) {
  std::string edited;
  size_t copied = 0;
  for (const TextEdit& edit : edits) {
    // Edits must be in order: an offset below `copied` would wrap this length.
    edited.append(text.substr(copied, edit.offset - copied));
    edited += edit.text;
    copied = edit.offset + edit.length;
  }
  edited.append(text.substr(copied));
  return edited;
}

}  // namespace vetrasc
