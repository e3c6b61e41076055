// A unified diff of two versions of one text, as diff -u and patch read it.
#ifndef VETRASC_COMMON_UNIFIED_DIFF_H_
#define VETRASC_COMMON_UNIFIED_DIFF_H_

#include <string>
#include <string_view>

namespace vetrasc {

/// The lines that changed from `before` to `after`, with three lines around
/// them, under the header "--- NAME" and "+++ NAME"; empty when the texts are
/// equal. Lines end at line feeds. Texts of the same number of lines are
/// compared line by line, as edits that join or split no line leave them;
/// otherwise the lines from the first that differs to the last are one
/// change.
std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_UNIFIED_DIFF_H_
