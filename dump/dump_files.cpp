// Listing, checking or describing each file named on the command line.
#include "dump/dump_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/decompiler.h"
#include "common/file_text.h"
#include "dump/json_document.h"
#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"
#include "format/file_kind.h"
#include "format/lister.h"
#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"

namespace vetrasc::dump {
namespace {

// The script given with --source, compiled once for every file.
struct SourceScript {
  std::string path;
  std::string text;
  CompileResult compiled;
  std::vector<ListedStatement> statements;
};

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// "vetrasc-dump: NAME: what" on standard error.
void Complain(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "vetrasc-dump: %s: %s\n", Printable(name).c_str(), what.c_str());
}

bool LoadSource(const std::string& path, SourceScript& source) {
  std::string error;
  if (!ReadFileText(path, source.text, error)) {
    Complain(path, error);
    return false;
  }
  source.path = path;
  source.compiled = Compile(source.text);
  if (!source.compiled.succeeded) {
    // The first diagnostic is the one that says what is wrong; the rest follow from it.
    const std::vector<Diagnostic>& diagnostics = source.compiled.diagnostics;
    std::string why = "does not compile";
    if (!diagnostics.empty()) {
      why += ": Line " + std::to_string(diagnostics[0].line) + ": " + diagnostics[0].message;
    }
    Complain(path, why);
    return false;
  }
  source.statements = ListStatements(source.text, source.compiled.statements);
  return true;
}

// The offset of the first byte where the two differ.
size_t FirstDifference(const std::string& file, const std::vector<uint8_t>& compiled) {
  size_t at = 0;
  while (at < file.size() && at < compiled.size() &&
         static_cast<uint8_t>(file[at]) == compiled[at]) {
    ++at;
  }
  return at;
}

bool MatchesSource(const std::string& name, const std::string& bytes, const SourceScript& source) {
  const std::vector<uint8_t>& compiled = source.compiled.bytes;
  if (bytes.size() == compiled.size() && FirstDifference(bytes, compiled) == bytes.size()) {
    return true;
  }
  Complain(name, "not compiled from " + Printable(source.path) + ": the bytes differ from offset " +
                     std::to_string(FirstDifference(bytes, compiled)));
  return false;
}

// The script the file was compiled from; false when no script compiles to it.
bool PrintScript(const std::string& name, std::span<const uint8_t> bytes) {
  const DecompileResult rebuilt = DecompileScript(bytes);
  if (!rebuilt.rebuilt) {
    Complain(name, "compiled from no script: " + rebuilt.problem);
    return false;
  }
  // What goes out is checked: a script that compiled to other bytes would
  // be a lie.
  const CompileResult compiled = Compile(rebuilt.script);
  if (!compiled.succeeded || !std::equal(compiled.bytes.begin(), compiled.bytes.end(),
                                         bytes.begin(), bytes.end())) {
    Complain(name, "internal error: the script rebuilt from it compiles to other bytes");
    return false;
  }
  Print(rebuilt.script);
  return true;
}

// Prints what the options ask for about one file's bytes; false when the
// file is not well-formed.
bool Show(const DumpOptions& options, const std::string& name, std::span<const uint8_t> bytes,
          const SourceScript* source) {
  CompiledFile file;
  FileProblem problem;
  const bool valid = VerifyCompiledFile(bytes, file, &problem);
  const std::string at = problem.reason + " at offset " + std::to_string(problem.offset);
  switch (options.mode) {
    case DumpMode::Verify:
      Print(Printable(name) + (valid ? ": ok\n" : ": invalid: " + at + "\n"));
      break;
    case DumpMode::Json: {
      const std::optional<FileProblem> stop = valid ? std::nullopt : std::optional(problem);
      Print(FileDocument(name, file, stop, source != nullptr ? &source->statements : nullptr)
                .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
            "\n");
      break;
    }
    case DumpMode::Script:
      if (!valid) Complain(name, "invalid: " + at);
      return valid && PrintScript(name, bytes);
    case DumpMode::Listing:
      Print(source != nullptr
                ? FormatListing(name, bytes.data(), bytes.size(), source->text, source->compiled)
                : FormatListing(name, bytes.data(), bytes.size()));
      break;
  }
  return valid;
}

bool DumpFile(const DumpOptions& options, const std::string& name, const SourceScript* source) {
  std::string contents;
  std::string error;
  // One byte more than a compiled file may hold is enough to tell it is too large.
  if (!ReadFileText(name, contents, error, kMaxBytecodeSize)) {
    Complain(name, error);
    return false;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(contents.data()),
                                       contents.size());
  if (LooksLikeScript(bytes.data(), bytes.size())) {
    Complain(name, "not a compiled file (it looks like a script: compile it first, or list it with "
                   "--source)");
    return false;
  }
  if (source != nullptr && !MatchesSource(name, contents, *source)) return false;
  return Show(options, name, bytes, source);
}

}  // namespace

ExitStatus DumpFiles(const DumpOptions& options) {
  SourceScript source;
  if (options.source && !LoadSource(*options.source, source)) return kExitInvalid;
  bool allValid = true;
  for (const std::string& name : options.files) {
    allValid = DumpFile(options, name, options.source ? &source : nullptr) && allValid;
  }
  return allValid ? kExitOk : kExitInvalid;
}

}  // namespace vetrasc::dump
