// Checking each script: read it, compile it with the warnings' observer, and
// report errors as the compiler gives them, then the warnings.
#include "check/check_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/script_fixer.h"
#include "analysis/shown_diagnostics.h"
#include "analysis/source_position.h"
#include "analysis/warnings.h"
#include "check/report.h"
#include "common/file_text.h"
#include "common/output_file.h"
#include "common/unified_diff.h"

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

  void CountFixes(size_t fixes) { totals.fixes += fixes; }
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

// Writes `bytes` to `name` through the writer vetrasc uses; false after a
// message on `err`.
bool Write(const std::string& name, const uint8_t* bytes, size_t size, FILE* err) {
  switch (WriteOutputFile(name.c_str(), bytes, size)) {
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

// A report that prints nothing: with --dry-run the diff is the output.
class SilentReport final : public ReportWriter {
 public:
  void BeginFile(std::string_view, const std::vector<FixLine>&) override {}
  void Add(const Finding&) override {}
  void EndFile() override {}
  void Unreadable(std::string_view, std::string_view) override {}
  void Finish(const Totals&) override {}
};

// --fix on one script: the text to check from now on, and the fixes made
// to it, placed in `text`. False when the fixed script could not be written.
bool FixFile(const CheckOptions& options, const std::string& file, std::string& text,
             FixedScript& fixed, std::vector<FixLine>& lines, FILE* out, FILE* err) {
  fixed = FixScript(text);
  if (options.dryRun) {
    const std::string diff = UnifiedDiff(file, text, fixed.text);
    std::fwrite(diff.data(), 1, diff.size(), out);
  } else if (fixed.text != text && !Write(file, reinterpret_cast<const uint8_t*>(fixed.text.data()),
                                          fixed.text.size(), err)) {
    return false;
  }
  SourcePositions positions(text);
  for (const AppliedFix& fix : fixed.applied) {
    lines.push_back({positions.At(fix.offset), fix.offset, fix.title});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const FixLine& a, const FixLine& b) { return a.offset < b.offset; });
  text = std::move(fixed.text);
  return true;
}

}  // namespace

CheckStatus CheckFiles(const CheckOptions& options, FILE* out, FILE* err) {
  const std::unique_ptr<ReportWriter> report =
      options.dryRun ? std::make_unique<SilentReport>() : MakeReport(options.format, out);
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
    FixedScript fixed;
    std::vector<FixLine> fixes;
    if (options.fix && !FixFile(options, file, text, fixed, fixes, out, err)) {
      status = kCheckFailed;
      fixes.clear();
    }
    checker.CountFixes(fixes.size());
    report->BeginFile(file, fixes);
    const std::optional<std::vector<uint8_t>> compiled = checker.Check(text);
    report->EndFile();
    if (!compiled ||
        (options.output && !Write(*options.output, compiled->data(), compiled->size(), err))) {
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
