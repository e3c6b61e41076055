// Checking each script: read it, compile it with the warnings' observer, and
// report errors as the compiler gives them, then the warnings.
#include "check/check_files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/source_position.h"
#include "analysis/warnings.h"
#include "check/report.h"
#include "common/file_text.h"
#include "common/output_file.h"

namespace vetrasc::check {
namespace {

// Passes each compiler message and hint to the report the moment it comes: a
// script past the size limit has one message per byte that does not fit.
class ErrorReporter final : public ShownDiagnosticSink {
 public:
  ErrorReporter(ReportWriter& writer, SourcePositions& places, Totals& counts)
      : report(writer), positions(places), totals(counts) {}

  void Show(const ShownDiagnostic& diagnostic) override {
    Finding finding;
    finding.note = diagnostic.role == DiagnosticRole::Note;
    finding.compiler = diagnostic.fromCompiler;
    finding.position = positions.At(diagnostic.token.offset);
    finding.shown = positions.At(diagnostic.shown.offset);
    finding.offset = diagnostic.token.offset;
    finding.length = diagnostic.token.length;
    finding.message = diagnostic.message;
    finding.replacement = diagnostic.replacement;
    report.Add(finding);
    if (!finding.note) ++totals.errors;
  }

 private:
  ReportWriter& report;
  SourcePositions& positions;
  Totals& totals;
};

class FileChecker {
 public:
  FileChecker(const CheckOptions& chosen, ReportWriter& writer) : options(chosen), report(writer) {}

  // The compiled bytes when the script has no error (warnings under -Werror
  // included); none when it has.
  std::optional<std::vector<uint8_t>> Check(const std::string& text) {
    // The script ends at its first NUL, for the compiler and for the positions.
    const std::string_view script = std::string_view(text).substr(0, text.find('\0'));
    SourcePositions positions(script);
    ErrorReporter errors(report, positions, totals);
    CheckResult result = CheckScript(script, &errors);
    bool clean = result.compile.succeeded;
    for (const Warning& warning : result.warnings) {
      if (!options.enabled[static_cast<size_t>(warning.kind)]) continue;
      AddWarning(warning, script, positions);
      clean = clean && !options.warningsAreErrors;
    }
    ++totals.files;
    if (!clean) return std::nullopt;
    return std::move(result.compile.bytes);
  }

  const Totals& Counts() const { return totals; }

 private:
  void AddWarning(const Warning& warning, std::string_view script, SourcePositions& positions) {
    const std::string message = WarningMessage(warning, script);
    Finding finding;
    finding.error = options.warningsAreErrors;
    finding.compiler = false;
    finding.position = positions.At(warning.offset);
    finding.shown = finding.position;
    finding.offset = warning.offset;
    finding.length = warning.length;
    finding.message = message;
    finding.warning = InfoOf(warning.kind).name;
    report.Add(finding);
    ++(finding.error ? totals.errors : totals.warnings);
  }

  const CheckOptions& options;
  ReportWriter& report;
  Totals totals;
};

// Writes the compiled file through the writer vetrasc uses; false after a
// message on `err`.
bool WriteCompiled(const std::string& name, const std::vector<uint8_t>& bytes, FILE* err) {
  switch (WriteOutputFile(name.c_str(), bytes.data(), bytes.size())) {
    case OutputStatus::Written:
      return true;
    case OutputStatus::OpenFailed:
      std::fprintf(err, "vetrasc-check: %s: cannot open for writing\n", name.c_str());
      return false;
    case OutputStatus::WriteFailed:
      break;
  }
  std::fprintf(err, "vetrasc-check: %s: cannot write (the disk may be full)\n", name.c_str());
  return false;
}

}  // namespace

CheckStatus CheckFiles(const CheckOptions& options, FILE* out, FILE* err) {
  const std::unique_ptr<ReportWriter> report = MakeReport(options.format, out);
  FileChecker checker(options, *report);
  CheckStatus status = kCheckClean;
  for (const std::string& file : options.files) {
    std::string text;
    std::string reason;
    if (!ReadFileText(file, text, reason)) {
      std::fprintf(err, "vetrasc-check: %s: %s\n", file.c_str(), reason.c_str());
      report->Unreadable(file, reason);
      status = kCheckFailed;
      continue;
    }
    report->BeginFile(file);
    const std::optional<std::vector<uint8_t>> compiled = checker.Check(text);
    report->EndFile();
    if (!compiled || (options.output && !WriteCompiled(*options.output, *compiled, err))) {
      status = kCheckFailed;
    }
  }
  report->Finish(checker.Counts());
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vetrasc-check: cannot write the report: %s\n", std::strerror(errno));
    status = kCheckFailed;
  }
  return status;
}

}  // namespace vetrasc::check
