// The formatter: a script that compiles, laid out in the one style of the
// script printer, with every keyword, built-in name and function in the case
// the language spells it wherever that spelling names the same thing. It
// reads the script as the compiler does, through the script model: the
// tokens, the comments and what each name stands for. Parameter names and
// numbers stay as written, comments stay where they stand, runs of blank
// lines become one, and what follows "EndScript" is kept byte for byte, so
// the formatted script compiles to the very same bytes.
#ifndef VETRASC_ANALYSIS_FORMATTER_H_
#define VETRASC_ANALYSIS_FORMATTER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "vetrasc/compiler.h"

namespace vetrasc {

/// One change from the script to its formatted text: the bytes [offset,
/// offset + length) of the script become `text`.
struct FormatEdit {
  size_t offset = 0;
  size_t length = 0;
  std::string text;
  bool operator==(const FormatEdit&) const = default;
};

struct FormatResult {
  /// False when the script has errors: it is left as it is.
  bool formatted = false;
  /// Why it was not formatted: the compiler's diagnostics, unless they went
  /// to a sink.
  std::vector<Diagnostic> errors;
  /// The formatted script, or the script itself.
  std::string text;
  /// The changes that make the formatted script of the script, in text order
  /// and apart from one another. Each keeps the script compiling to the same
  /// bytes by itself, so any of them may be applied alone, as formatting a
  /// range of the script does.
  std::vector<FormatEdit> edits;
};

/// Formats `text`. A script with more tokens and comments than the script
/// model keeps (kMaxModelEntries) is left as it is, with a diagnostic that
/// says so. With `errors`, the diagnostics go there the moment they come: a
/// script past the size limit has one per code byte that does not fit.
FormatResult FormatScript(std::string_view text, DiagnosticSink* errors = nullptr);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_FORMATTER_H_
