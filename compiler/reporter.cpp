#include "compiler/reporter.h"

namespace vetrasc {

void Reporter::ReportAt(int64_t line, std::string_view message) {
  if (sink != nullptr) sink->Report(line, message, lexer.CurrentOffset(), lexer.CurrentLength());
  failed = true;
}

}  // namespace vetrasc
