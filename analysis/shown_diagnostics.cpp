/*
 * Compiles a script with one presenter as both diagnostics sink and syntax observer, which passes
 * messages to the caller's sink; one such sink gathers them into errors with their notes.
 */
#include "analysis/shown_diagnostics.h"

#include <algorithm>
#include <iterator>

#include "analysis/diagnostic_presenter.h"
#include "compiler/compile.h"
#include "compiler/messages.h"

namespace vetrasc {
namespace {

constexpr std::string_view kAboutSomethingMissing[] = {
    messages::kExpectedParamList,       messages::kExpectedInput,
    messages::kExpectedOutput,          messages::kInputSemicolon,
    messages::kOutputSemicolon,         messages::kExpectedBeginScript,
    messages::kExpectedSemicolon,       messages::kUnmatchedParenthesis,
    messages::kExpectedCallParenthesis, messages::kUnexpectedEnd,
};

}  // namespace

bool IsAboutSomethingMissing(std::string_view message) {
  return std::find(std::begin(kAboutSomethingMissing), std::end(kAboutSomethingMissing), message) !=
         std::end(kAboutSomethingMissing);
}

void DiagnosticGroups::Show(const ShownDiagnostic& diagnostic) {
  // Once `room` is 0 it stays 0, so the kept messages are the first ones without gaps: with a
  // limit of 2, five messages leave `omitted` at 3.
  if (room == 0) {
    ++omitted;
    return;
  }
  --room;
  // Owned copies, since the views in `diagnostic` are valid only during this call.
  ShownMessage message{diagnostic.role,
                       diagnostic.fromCompiler,
                       std::string(diagnostic.message),
                       diagnostic.line,
                       diagnostic.token,
                       diagnostic.shown,
                       std::string(diagnostic.replacement)};
  // A note that comes first has no group to join, so it opens one as its `error`, and `back()`
  // never meets an empty vector.
  if (diagnostic.role == DiagnosticRole::Error || groups.empty()) {
    groups.push_back({std::move(message), {}});
  } else {
    groups.back().notes.push_back(std::move(message));
  }
}

void ShowDiagnostics(std::string_view text, ShownDiagnosticSink& sink) {
  text = text.substr(0, text.find('\0'));
  DiagnosticPresenter presenter(text, sink);
  CompileOptions options;
  options.diagnostics = &presenter;
  options.sourceMap = false;
  options.syntax = &presenter;
  Compile(text, options);
}

}  // namespace vetrasc
