// Renaming a parameter: whether a name can be its new one, and the edits
// that give it the name at its declaration and at every use.
#ifndef VETRASC_ANALYSIS_PARAMETER_RENAME_H_
#define VETRASC_ANALYSIS_PARAMETER_RENAME_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/script_model.h"
#include "analysis/text_edit.h"

namespace vetrasc {

/// Why `name` cannot be the name of parameter `parameter` of `model`: it is
/// not one word of letters and digits, the lexer would split it into
/// several tokens, it is a keyword, a number, a built-in or matrix name or a
/// function (which would hide the parameter or be hidden by it), another
/// parameter's name, or longer than the compiler keeps names. Empty when it
/// can.
std::string RenameRefusal(std::string_view name, const ScriptModel& model, size_t parameter);

/// `base`, or `base` and the first of 2, 3, ... after it, that
/// RenameRefusal accepts for parameter `parameter`; "param" and a number
/// when `base` can be no name.
std::string FreeParameterName(const std::string& base, const ScriptModel& model, size_t parameter);

/// The edits that rename parameter `parameter` to `name`: its declaration
/// and every name of the statements the compiler resolves to it.
std::vector<TextEdit> RenameEdits(const ScriptModel& model, size_t parameter,
                                  std::string_view name);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_PARAMETER_RENAME_H_
