// The output formats: lines for compilers' and IDEs' conventions, or JSON.
#include "check/report.h"

#include <nlohmann/json.hpp>
#include <string>

namespace vetrasc::check {
namespace {

std::string Counted(uint64_t count, const char* noun, const char* plural = "s") {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : plural);
}

// Lines and columns as people count them, from 1; the column in bytes.
uint64_t LineOf(const SourcePosition& position) {
  return position.line + 1;
}

uint64_t ColumnOf(const SourcePosition& position) {
  return position.bytes + 1;
}

const char* SeverityOf(const Finding& finding) {
  if (finding.note) return "note";
  return finding.error ? "error" : "warning";
}

// "[-Wmatrix-name]" after a warning; "[-Werror=matrix-name]" after one made an error.
std::string WarningTag(const Finding& finding) {
  if (finding.warning == nullptr) return {};
  return std::string(finding.error ? " [-Werror=" : " [-W") + finding.warning + "]";
}

// One line per finding: FILE:LINE:COLUMN: (gnu) or FILE(LINE,COLUMN): (msvc).
class LineReport final : public ReportWriter {
 public:
  LineReport(bool visualStudio, FILE* stream) : msvc(visualStudio), out(stream) {}

  void BeginFile(std::string_view name, const std::vector<FixLine>& fixes) override {
    file = name;
    for (const FixLine& fix : fixes) {
      const std::string text = Place(fix.position) + "fixed: " + std::string(fix.title) + "\n";
      std::fwrite(text.data(), 1, text.size(), out);
    }
  }

  void Add(const Finding& finding) override {
    std::string text = Place(finding.shown);
    text += SeverityOf(finding);
    text += ": ";
    text += finding.message;
    text += WarningTag(finding);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
  }

  void EndFile() override {}
  void Unreadable(std::string_view, std::string_view) override {}

  // Nothing at all when there is nothing to report.
  void Finish(const Totals& totals) override {
    if (totals.errors == 0 && totals.warnings == 0 && totals.fixes == 0) return;
    std::string summary = Counted(totals.errors, "error") + ", " +
                          Counted(totals.warnings, "warning") + " in " +
                          Counted(totals.files, "file");
    if (totals.fixes != 0) summary += ", " + Counted(totals.fixes, "fix", "es") + " made";
    summary += "\n";
    std::fwrite(summary.data(), 1, summary.size(), out);
  }

 private:
  // FILE:LINE:COLUMN: (gnu) or FILE(LINE,COLUMN): (msvc)
  std::string Place(const SourcePosition& position) const {
    const std::string line = std::to_string(LineOf(position));
    const std::string column = std::to_string(ColumnOf(position));
    return std::string(file) +
           (msvc ? "(" + line + "," + column + "): " : ":" + line + ":" + column + ": ");
  }

  bool msvc;
  FILE* out;
  std::string_view file;
};

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a file name can be any bytes) gets U+FFFD for
// each bad byte instead of making the document invalid.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One document, written as the run goes so that a file with millions of
// findings costs no more memory than one:
//   {"files":[
//   {"file":"a.txt","diagnostics":[
//   {"severity":"error","role":"error",...}
//   ]}
//   ],"errors":1,"warnings":0,"filesChecked":1}
class JsonReport final : public ReportWriter {
 public:
  explicit JsonReport(FILE* stream) : out(stream) { Write("{\"files\":["); }

  void BeginFile(std::string_view file, const std::vector<FixLine>& fixes) override {
    std::string begin =
        std::string(firstFile ? "\n" : ",\n") + "{\"file\":" + Dump(std::string(file));
    if (!fixes.empty()) {
      Json made = Json::array();
      for (const FixLine& fix : fixes) {
        made.push_back({{"line", LineOf(fix.position)},
                        {"column", ColumnOf(fix.position)},
                        {"offset", fix.offset},
                        {"title", std::string(fix.title)}});
      }
      begin += ",\"fixes\":" + Dump(made);
    }
    Write(begin + ",\"diagnostics\":[");
    firstFile = false;
    firstFinding = true;
  }

  void Add(const Finding& finding) override {
    // A compiler message is an error, whatever its role; a hint is a note.
    Json entry = {{"severity", finding.compiler ? "error" : SeverityOf(finding)}};
    if (finding.warning == nullptr) entry["role"] = finding.note ? "note" : "error";
    entry.update({{"line", LineOf(finding.position)},
                  {"column", ColumnOf(finding.position)},
                  {"offset", finding.offset},
                  {"length", finding.length},
                  {"shownLine", LineOf(finding.shown)},
                  {"shownColumn", ColumnOf(finding.shown)},
                  {"message", std::string(finding.message)}});
    if (finding.warning != nullptr) entry["warning"] = finding.warning;
    if (!finding.replacement.empty()) entry["replacement"] = std::string(finding.replacement);
    Write((firstFinding ? "\n" : ",\n") + Dump(entry));
    firstFinding = false;
  }

  void EndFile() override { Write(firstFinding ? "]}" : "\n]}"); }

  void Unreadable(std::string_view file, std::string_view reason) override {
    BeginFile(file, {});
    Write("],\"error\":" + Dump(std::string(reason)) + "}");
  }

  void Finish(const Totals& totals) override {
    Write(std::string(firstFile ? "" : "\n") + "],\"errors\":" + std::to_string(totals.errors) +
          ",\"warnings\":" + std::to_string(totals.warnings) +
          ",\"filesChecked\":" + std::to_string(totals.files) +
          (totals.fixes != 0 ? ",\"fixesMade\":" + std::to_string(totals.fixes) : "") + "}\n");
  }

 private:
  void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

  FILE* out;
  bool firstFile = true;
  bool firstFinding = true;
};

}  // namespace

std::unique_ptr<ReportWriter> MakeReport(OutputFormat format, FILE* out) {
  if (format == OutputFormat::Json) return std::make_unique<JsonReport>(out);
  return std::make_unique<LineReport>(format == OutputFormat::Msvc, out);
}

}  // namespace vetrasc::check
