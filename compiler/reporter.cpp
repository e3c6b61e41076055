/*
 * Places diagnostics from the lexer's state and funnels them through ReportAt, which marks the
 * compilation failed even when there is no sink to tell.
 */
#include "compiler/reporter.h"

namespace vetrasc {

void Reporter::Report(std::string_view message) {
  ReportAt(lexer.CurrentLine(), message, lexer.CurrentOffset(), lexer.CurrentLength());
}

Failure Reporter::FailAfterToken(std::string_view message) {
  ReportAt(lexer.TokenLine(), message, lexer.TokenEnd(), 0);
  return {};
}

void Reporter::ReportAt(int64_t line, std::string_view message, size_t offset, size_t length) {
  if (sink != nullptr) sink->Report(line, message, offset, length);
  failed = true;
}

}  // namespace vetrasc
