// Formatting each script named on the command line.
#include "fmt/format_files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "analysis/formatter.h"
#include "analysis/source_position.h"
#include "common/file_text.h"
#include "common/output_file.h"

namespace vetrasc::fmt {
namespace {

void Write(const std::string& text, FILE* out) {
  std::fwrite(text.data(), 1, text.size(), out);
}

// Prints each error the moment it comes, as FILE:LINE:COLUMN, as
// vetrasc-check and compilers print them: a script past the size limit has
// one per code byte that does not fit.
class ErrorPrinter final : public DiagnosticSink {
 public:
  ErrorPrinter(const std::string& file, std::string_view text, FILE* stream)
      : name(file), positions(text.substr(0, text.find('\0'))), err(stream) {}

  void Report(int64_t, std::string_view message, size_t offset, size_t) override {
    const SourcePosition at = positions.At(offset);
    std::fprintf(err, "%s:%llu:%llu: error: %.*s\n", name.c_str(),
                 static_cast<unsigned long long>(at.line + 1),
                 static_cast<unsigned long long>(at.bytes + 1), static_cast<int>(message.size()),
                 message.data());
  }

 private:
  const std::string& name;
  SourcePositions positions;
  FILE* err;
};

bool WriteBack(const std::string& name, const std::string& text, FILE* err) {
  switch (WriteOutputFile(name.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                          text.size())) {
    case OutputStatus::Written:
      return true;
    case OutputStatus::OpenFailed:
      std::fprintf(err, "vetrasc-fmt: %s: cannot open for writing\n", name.c_str());
      return false;
    case OutputStatus::WriteFailed:
      break;
  }
  std::fprintf(err, "vetrasc-fmt: %s: cannot write (the disk may be full)\n", name.c_str());
  return false;
}

// Formats one script as the mode says; false when it fails or, under
// --check, would change.
bool FormatFile(FormatMode mode, const std::string& name, FILE* out, FILE* err) {
  std::string text;
  std::string reason;
  if (!ReadFileText(name, text, reason)) {
    std::fprintf(err, "vetrasc-fmt: %s: %s\n", name.c_str(), reason.c_str());
    return false;
  }
  ErrorPrinter errors(name, text, err);
  const FormatResult result = FormatScript(text, &errors);
  switch (mode) {
    case FormatMode::Print:
      Write(result.text, out);
      break;
    case FormatMode::InPlace:
      if (result.text != text && !WriteBack(name, result.text, err)) return false;
      break;
    case FormatMode::Check:
      if (result.text == text) break;
      std::fprintf(out, "%s\n", name.c_str());
      return false;
  }
  return result.formatted;
}

}  // namespace

ExitStatus FormatFiles(const FormatOptions& options, FILE* out, FILE* err) {
  bool allFormatted = true;
  for (const std::string& name : options.files) {
    allFormatted = FormatFile(options.mode, name, out, err) && allFormatted;
  }
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vetrasc-fmt: cannot write standard output: %s\n", std::strerror(errno));
    return kExitFailed;
  }
  return allFormatted ? kExitOk : kExitFailed;
}

}  // namespace vetrasc::fmt
