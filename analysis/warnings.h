// Warnings: what compiles but may not say what the author meant. The
// compiler's parser reports what it recognises through a SyntaxObserver, so
// the grammar stays in one place; this file only judges what it is told.
#ifndef VETRASC_ANALYSIS_WARNINGS_H_
#define VETRASC_ANALYSIS_WARNINGS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shown_diagnostics.h"
#include "compiler/compile.h"

namespace vetrasc {

// The order is the order of kWarningInfo and of --list-warnings.
enum class WarningKind : uint8_t {
  MatrixName,
  SplitName,
  HiddenParameter,
  UnusedParameter,
  AssignInput,
  NoEffect,
  ComparisonPrecedence,
  AfterEnd,
  NearLimit,
};

struct WarningInfo {
  WarningKind kind;
  const char* name;         // as in -W NAME and the "[-WNAME]" after a message
  const char* description;  // one line, for --list-warnings
};

inline constexpr WarningInfo kWarningInfo[] = {
    {WarningKind::MatrixName, "matrix-name", "a Mat name other than Mat and two digits 0 to 3"},
    {WarningKind::SplitName, "split-name",
     "parameter names that are symbol characters or one word split by them"},
    {WarningKind::HiddenParameter, "hidden-parameter",
     "a parameter hidden by a built-in name, or hiding a function"},
    {WarningKind::UnusedParameter, "unused-parameter",
     "a parameter the body never reads or writes"},
    {WarningKind::AssignInput, "assign-input", "an assignment to Time, Elapsed or a level offset"},
    {WarningKind::NoEffect, "no-effect", "a statement whose value is discarded"},
    {WarningKind::ComparisonPrecedence, "comparison-precedence",
     "'+' or '-' after an unparenthesised '<' or '>', which binds first"},
    {WarningKind::AfterEnd, "after-end", "text after EndScript, which is ignored"},
    {WarningKind::NearLimit, "near-limit",
     "30 or more of the 32 constants, or code within 512 bytes of the file's limit"},
};
inline constexpr size_t kWarningKindCount = std::size(kWarningInfo);

/// The table row of `kind`.
constexpr const WarningInfo& InfoOf(WarningKind kind) {
  return kWarningInfo[static_cast<size_t>(kind)];
}

/// The kind named `name` ("matrix-name"), if any.
std::optional<WarningKind> FindWarning(std::string_view name);

/// One warning. Compact, because a body of millions of statements can give
/// millions; WarningMessage words it.
struct Warning {
  WarningKind kind = WarningKind::NoEffect;
  uint32_t detail = 0;  // what the message needs besides the text (see warnings.cpp)
  uint32_t extra = 0;
  size_t offset = 0;  // first byte of the token it is about
  size_t length = 0;  // the bytes it covers from there
};

/// What checking one script found.
struct CheckResult {
  CompileResult compile;          // as Compile gives it, without the source map
  std::vector<Warning> warnings;  // in source order
};

/// Compiles `text` (which ends at its first NUL) and finds its warnings. The
/// compiler's diagnostics are shown to `errors` as they are reported
/// (shown_diagnostics.h), or, when it is null, go into
/// result.compile.diagnostics as Compile gives them. A script that fails
/// keeps only the warnings before its first diagnostic, and none of those
/// that need the whole body (unused-parameter, near-limit).
CheckResult CheckScript(std::string_view text, ShownDiagnosticSink* errors = nullptr);

/// The message of `warning` about `text`, the text CheckScript was given.
std::string WarningMessage(const Warning& warning, std::string_view text);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_WARNINGS_H_
