// Quick fixes: for an error or a warning, the edits that repair it or say
// plainly what the script means. The language server offers them; the
// automatic ones, which keep the compiled bytes or repair an error, are
// what vetrasc-check --fix applies (script_fixer.h).
#ifndef VETRASC_ANALYSIS_FIXES_H_
#define VETRASC_ANALYSIS_FIXES_H_

#include <string>
#include <string_view>
#include <vector>

#include "analysis/script_model.h"
#include "analysis/shown_diagnostics.h"
#include "analysis/text_edit.h"
#include "analysis/warnings.h"

namespace vetrasc {

struct Fix {
  std::string title;            // "Insert ';'"
  std::vector<TextEdit> edits;  // in text order, not overlapping
  bool automatic = false;       // insertions that keep the bytes or repair an error
};

/// The fixes of an error and its notes: the ";" it misses inserted, the
/// ")" it misses inserted, a word replaced by the name a hint suggests.
std::vector<Fix> ErrorFixes(const DiagnosticGroup& group);

/// The fixes of `warning`, a warning of `text`, whose model is `model`:
///   comparison-precedence  parentheses that keep the meaning, (a < b) + c,
///                          then the other grouping, a < (b + c)
///   split-name             the parameters joined into one, renamed everywhere
///   hidden-parameter       a name that is no built-in or function, everywhere
///                          the parameter's name is written
///   after-end              the text commented out, or removed
///   matrix-name            the matrix name most likely meant: Mat3O as Mat30
std::vector<Fix> WarningFixes(const Warning& warning, std::string_view text,
                              const ScriptModel& model);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_FIXES_H_
