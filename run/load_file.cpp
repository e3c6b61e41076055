#include "run/load_file.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "analysis/source_position.h"
#include "check/report.h"
#include "common/file_text.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "format/lister.h"
#include "vetrasc/compiler.h"

namespace vetrasc::run {
namespace {

void Complain(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "vetrasc-run: %s: %s\n", Printable(path).c_str(), what.c_str());
}

// The errors as vetrasc-check reports them, on standard error.
void ReportErrors(const std::string& path, std::string_view script, const CompileResult& compiled) {
  const std::unique_ptr<check::ReportWriter> report =
      check::MakeReport(check::OutputFormat::Gnu, stderr);
  SourcePositions positions(script);
  report->BeginFile(path);
  for (const Diagnostic& diagnostic : compiled.diagnostics) {
    check::Finding finding;
    finding.position = positions.At(diagnostic.offset);
    finding.offset = diagnostic.offset;
    finding.length = diagnostic.length;
    finding.message = diagnostic.message;
    report->Add(finding);
  }
  report->EndFile();
  report->Finish({compiled.diagnostics.size(), 0, 1});
}

// The compiled file's bytes: the file itself, or what its script compiles to.
bool ReadBytes(const std::string& path, bool compile, std::string& bytes) {
  std::string error;
  // One byte more than a compiled file may hold is enough to tell it is too large.
  if (!ReadFileText(path, bytes, error, compile ? kNoSizeLimit : kMaxBytecodeSize)) {
    Complain(path, error);
    return false;
  }
  if (!compile) return true;
  // The script ends at its first NUL, for the compiler and for the positions.
  const std::string_view script = std::string_view(bytes).substr(0, bytes.find('\0'));
  const CompileResult compiled = Compile(script);
  if (!compiled.succeeded) {
    ReportErrors(path, script, compiled);
    return false;
  }
  bytes.assign(compiled.bytes.begin(), compiled.bytes.end());
  return true;
}

}  // namespace

std::optional<LoadedFile> LoadFile(const std::string& path, bool compile) {
  std::string bytes;
  if (!ReadBytes(path, compile, bytes)) return std::nullopt;
  ProgramLoad load =
      Program::Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!load) {
    Complain(path, "invalid: " + std::string(load.Reason()) + " at offset " +
                       std::to_string(load.offset));
    return std::nullopt;
  }
  const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  CompiledFile fields;
  ReadCompiledFile(file, fields, nullptr);
  return LoadedFile{std::move(fields), std::move(*load.program)};
}

}  // namespace vetrasc::run
