// Turns the compiler's reports into shown diagnostics (shown_diagnostics.h)
// as they come, from what it observes of the same compile: the tokens, so it
// knows the token before each message and what the message is about, and
// the parameters, for the names a misspelt word may mean.
#ifndef VETRASC_ANALYSIS_DIAGNOSTIC_PRESENTER_H_
#define VETRASC_ANALYSIS_DIAGNOSTIC_PRESENTER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shown_diagnostics.h"
#include "compiler/compile.h"
#include "compiler/syntax_observer.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

class DiagnosticPresenter final : public DiagnosticSink, public SyntaxObserver {
 public:
  /// `text` is the compiled text, cut at its first NUL.
  DiagnosticPresenter(std::string_view text, ShownDiagnosticSink& sink)
      : script(text), shown(sink) {}

  void Report(int64_t line, std::string_view message, size_t offset, size_t length) override;
  void Token(TokenKind kind, TextSpan token) override;
  void Parameter(std::string_view name, TextSpan token) override;

 private:
  // What a message is about, as the hints need it.
  struct Subject {
    std::string_view message;
    int64_t line;
    TextSpan token;
    TokenKind kind;         // the token's kind; Invalid past the end of the text
    std::string_view word;  // its text as the compiler reads it
  };

  TextSpan Place(DiagnosticRole role, std::string_view message, TextSpan token) const;
  void Hint(const Subject& subject, const std::string& message, TextSpan span,
            std::string_view replacement = {});
  void Explain(const Subject& subject);
  void ExplainName(const Subject& subject);
  void ExplainSection(const Subject& subject, TokenKind expected);
  void ExplainParameterList(const Subject& subject);
  void ExplainDeclaredValue(const Subject& subject);
  void ExplainSameName(const Subject& subject);

  std::string_view script;
  ShownDiagnosticSink& shown;
  std::vector<std::string_view> parameterNames;
  std::vector<TextSpan> parameterTokens;
  // The last token told and the end of the one before it.
  TokenKind currentKind = TokenKind::Invalid;
  TextSpan current;
  bool anyToken = false;
  size_t previousEnd = 0;
  bool anyPrevious = false;
  TokenKind section = TokenKind::Invalid;  // the last section keyword told
  // The last compiler message's token, which a follow-on message shares.
  TextSpan lastToken;
  bool anyMessage = false;
};

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_DIAGNOSTIC_PRESENTER_H_
