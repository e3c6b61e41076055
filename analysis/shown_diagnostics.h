// How the tools show the compiler's diagnostics. A faulty statement gives
// several messages, because the parser judges the token it rejected again at
// each level; the first is shown as the error and the others, at the same
// token, as its notes. A message about something missing (a ";", a section
// keyword, the rest of the script) is placed just after the token before,
// where the missing text belongs, as clang places "expected ';'". Notes of
// the tools' own name the word a message is about and what was likely meant.
// Every compiler message is shown, in order, with the compiler's text.
#ifndef VETRASC_ANALYSIS_SHOWN_DIAGNOSTICS_H_
#define VETRASC_ANALYSIS_SHOWN_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/syntax_observer.h"

namespace vetrasc {

enum class DiagnosticRole : uint8_t { Error, Note };

/// One message as the tools show it: the compiler's, or a hint of their own.
struct ShownDiagnostic {
  DiagnosticRole role = DiagnosticRole::Error;
  bool fromCompiler = true;  // false for a hint, which is always a note
  std::string_view message;  // valid during the call
  int64_t line = 0;          // the compiler's "Line N"; a hint has that of the message it explains
  TextSpan token;            // where the compiler stood; for a hint, the text it is about
  TextSpan shown;            // where to show it: `token`, or 0 bytes just after the token before
  std::string_view replacement;  // a hint's suggestion for the text at `token`; empty for none
};

/// Receives, in order, each compiler message and right after it the hints
/// that explain it.
class ShownDiagnosticSink {
 public:
  virtual void Show(const ShownDiagnostic& diagnostic) = 0;

 protected:
  ~ShownDiagnosticSink() = default;
};

/// A ShownDiagnostic that owns its texts.
struct ShownMessage {
  DiagnosticRole role = DiagnosticRole::Error;
  bool fromCompiler = true;
  std::string message;
  int64_t line = 0;
  TextSpan token;
  TextSpan shown;
  std::string replacement;
};

/// An error and its notes, the compiler's and the hints, in order.
struct DiagnosticGroup {
  ShownMessage error;
  std::vector<ShownMessage> notes;
};

/// Keeps what is shown as groups, up to `limit` messages in all; the rest
/// are counted, not kept, since a script far past the size limit gives one
/// message for each byte that does not fit.
class DiagnosticGroups final : public ShownDiagnosticSink {
 public:
  explicit DiagnosticGroups(size_t limit = std::numeric_limits<size_t>::max()) : room(limit) {}

  void Show(const ShownDiagnostic& diagnostic) override;

  const std::vector<DiagnosticGroup>& Groups() const { return groups; }
  uint64_t Omitted() const { return omitted; }

 private:
  std::vector<DiagnosticGroup> groups;
  size_t room;
  uint64_t omitted = 0;
};

/// True for the compiler's messages about something missing (a ";", a
/// section keyword, a parenthesis, the rest of an expression), which an
/// error shows just after the token before the one it was reported at.
bool IsAboutSomethingMissing(std::string_view message);

/// Compiles `text` (which ends at its first NUL) and shows its diagnostics
/// to `sink`, as CheckScript shows them beside the warnings.
void ShowDiagnostics(std::string_view text, ShownDiagnosticSink& sink);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_SHOWN_DIAGNOSTICS_H_
