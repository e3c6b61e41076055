// Printing what vetrasc-check finds, in each of its output formats.
#ifndef VETRASC_CHECK_REPORT_H_
#define VETRASC_CHECK_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "analysis/source_position.h"
#include "check/options.h"

namespace vetrasc::check {

/// One line of the report: a compiler message, a note of the checker's own
/// that explains one, or a warning.
struct Finding {
  bool error = true;     // a compiler error, or a warning under -Werror
  bool note = false;     // a compiler message after the error it follows, or a hint: not counted
  bool compiler = true;  // a compiler message
  // Counted from 0; people read lines and byte columns from 1.
  SourcePosition position;  // where the compiler stood, or what the hint or warning is about
  SourcePosition shown;     // where it is shown: `position`, or where something is missing
  size_t offset = 0;        // bytes, as the compiler and the warnings give them
  size_t length = 0;
  std::string_view message;
  const char* warning = nullptr;  // the warning's name; null for the others
  std::string_view replacement;   // a hint's suggestion for the text it is about
};

/// A fix --fix made, where it changed the script as it was.
struct FixLine {
  SourcePosition position;
  size_t offset = 0;
  std::string_view title;
};

/// What the whole run found.
struct Totals {
  uint64_t errors = 0;  // warnings under -Werror included, notes not
  uint64_t warnings = 0;
  uint64_t files = 0;  // scripts read and checked
  uint64_t fixes = 0;  // made by --fix
};

/// Receives the run's findings file by file, in order, and prints them.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  /// A file's findings follow; first the fixes made to it, if any.
  virtual void BeginFile(std::string_view file, const std::vector<FixLine>& fixes) = 0;
  virtual void Add(const Finding& finding) = 0;
  virtual void EndFile() = 0;
  /// A file that could not be read, and why; it has no findings.
  virtual void Unreadable(std::string_view file, std::string_view reason) = 0;
  /// The end of the run.
  virtual void Finish(const Totals& totals) = 0;
};

/// A report in `format` that writes to `out`.
std::unique_ptr<ReportWriter> MakeReport(OutputFormat format, FILE* out);

}  // namespace vetrasc::check

#endif  // VETRASC_CHECK_REPORT_H_
