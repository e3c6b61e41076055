// vetrasc-check --fix: the automatic fixes (fixes.h) applied to a script one
// at a time, each kept only when it does what it promises: a fix of a
// warning when the script compiles to the same bytes after it, a fix of an
// error when the script then compiles, or fails later in the text.
#ifndef VETRASC_ANALYSIS_SCRIPT_FIXER_H_
#define VETRASC_ANALYSIS_SCRIPT_FIXER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vetrasc {

// Each fix costs a compilation or two; a script needs a few.
constexpr size_t kMaxFixesPerScript = 1000;

/// A fix that was kept, and where it changed the script as it was given.
struct AppliedFix {
  std::string title;
  size_t offset = 0;  // in the text given, where the fix's first edit is
};

struct FixedScript {
  std::string text;
  std::vector<AppliedFix> applied;  // in the order they were made
};

/// `text` (which ends at its first NUL; the rest is kept as it is) with
/// every automatic fix that holds, the errors' first, up to
/// kMaxFixesPerScript.
FixedScript FixScript(std::string_view text);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_SCRIPT_FIXER_H_
