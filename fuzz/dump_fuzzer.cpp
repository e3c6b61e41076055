// Feeds arbitrary bytes to the compiled-file reader, the verifier, the
// listing and the decompiler, once as a compiled file and once as a script.
// As a file: reading and listing stay inside the bytes; a file the verifier
// accepts was read whole, writes back to the same bytes, lists every
// instruction without a stop, and decompiles to a script that compiles to
// the very bytes, or says why none does; any other lists up to its reason. As
// a script: every file the compiler writes is accepted and decompiles, its
// listing with the source shows each statement above exactly the
// instructions it produced, and the formatted script compiles to the same
// bytes and formats to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/decompiler.h"
#include "analysis/formatter.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"
#include "format/lister.h"
#include "fuzz/abort.h"
#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"

namespace vetrasc {
namespace {

constexpr char kName[] = "fuzz.kvb";
constexpr std::string_view kInvalidLine = "  invalid     ";
// Lines of script text are prefixed, so no line of it can look like a stop.
constexpr std::string_view kStopLine = "\n  invalid     ";

void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The bytes of a file read whole, laid out again from its fields.
std::vector<uint8_t> Written(const CompiledFile& file) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(*file.version),
                                static_cast<uint8_t>(*file.version >> 8)};
  PutU32(bytes, *file.paramBlockSize);
  bytes.push_back(*file.paramCount);
  for (const CompiledParam& param : file.params) {
    bytes.insert(bytes.end(), param.name.begin(), param.name.end());
    bytes.push_back(0);
  }
  for (const uint32_t value :
       {*file.inputSource, *file.outputForm, *file.flags, *file.constantCount}) {
    PutU32(bytes, value);
  }
  for (const uint32_t image : file.constantBits) PutU32(bytes, image);
  PutU32(bytes, *file.codeSize);
  for (const CompiledInstruction& at : file.code) {
    bytes.insert(bytes.end(), {at.opcode, at.a, at.b, at.dest});
  }
  return bytes;
}

struct ListingCounts {
  size_t instructions = 0;
  size_t statementLines = 0;
  std::string lastLine;
};

ListingCounts Count(const std::string& listing) {
  ListingCounts counts;
  size_t start = 0;
  while (start < listing.size()) {
    const size_t end = listing.find('\n', start);
    if (end == std::string::npos) Abort("listing line without a line feed");
    const std::string_view line(listing.data() + start, end - start);
    if (line.size() > 5 && line.substr(0, 4) == "    " && line[4] >= '0' && line[4] <= '9') {
      ++counts.instructions;
    }
    if (line.substr(0, 7) == "  line ") ++counts.statementLines;
    counts.lastLine = line;
    start = end + 1;
  }
  return counts;
}

void CheckListing(const std::string& listing, const CompiledFile& file, bool valid,
                  const FileProblem& problem) {
  const ListingCounts counts = Count(listing);
  if (counts.instructions != file.code.size()) {
    Abort("listed %zu of %zu instructions", counts.instructions, file.code.size());
  }
  const std::string stop =
      std::string(kInvalidLine) + problem.reason + " at offset " + std::to_string(problem.offset);
  if (valid && listing.find(kStopLine) != std::string::npos) Abort("a valid file lists a stop");
  if (!valid && counts.lastLine != stop) Abort("listing ends \"%s\"", counts.lastLine.c_str());
}

// The script rebuilt from a file the verifier accepts compiles to its bytes.
void CheckDecompiled(std::span<const uint8_t> bytes, bool mustRebuild) {
  const DecompileResult rebuilt = DecompileScript(bytes);
  if (!rebuilt.rebuilt) {
    if (mustRebuild) Abort("a compiled file decompiles to no script: %s", rebuilt.problem.c_str());
    if (rebuilt.problem.empty()) Abort("no script, and no reason why");
    return;
  }
  const CompileResult compiled = Compile(rebuilt.script);
  if (compiled.bytes != std::vector<uint8_t>(bytes.begin(), bytes.end())) {
    Abort("the rebuilt script compiles to other bytes:\n%s", rebuilt.script.c_str());
  }
}

void CheckFormatted(std::string_view text, const CompileResult& compiled) {
  const FormatResult formatted = FormatScript(text);
  if (!formatted.formatted) Abort("a script that compiles is not formatted");
  if (Compile(formatted.text).bytes != compiled.bytes) {
    Abort("the formatted script compiles to other bytes:\n%s", formatted.text.c_str());
  }
  if (FormatScript(formatted.text).text != formatted.text) {
    Abort("formatting twice changes the text:\n%s", formatted.text.c_str());
  }
}

void CheckFile(std::span<const uint8_t> bytes) {
  CompiledFile read;
  FileProblem readProblem;
  const bool readWhole = ReadCompiledFile(bytes, read, &readProblem);
  CompiledFile file;
  FileProblem problem;
  const bool valid = VerifyCompiledFile(bytes, file, &problem);
  if (!readWhole &&
      (valid || problem.reason != readProblem.reason || problem.offset != readProblem.offset)) {
    Abort("the verifier does not stop where the reader does");
  }
  if (!valid && (problem.reason.empty() || problem.offset > kMaxBytecodeSize ||
                 (problem.offset > bytes.size() && bytes.size() <= kMaxBytecodeSize))) {
    Abort("problem \"%s\" at offset %zu of %zu bytes", problem.reason.c_str(), problem.offset,
          bytes.size());
  }
  if (readWhole && Written(read) != std::vector<uint8_t>(bytes.begin(), bytes.end())) {
    Abort("the fields read do not write back to the same bytes");
  }
  std::string error;
  if (VerifyCompiledFile(bytes.data(), bytes.size(), &error) != valid) {
    Abort("the two verifier entries disagree");
  }
  CheckListing(FormatListing(kName, bytes.data(), bytes.size()), file, valid, problem);
  if (valid) CheckDecompiled(bytes, false);
}

// The statements claim the instructions in order, each exactly its own.
void CheckSourceMap(const CompileResult& compiled, const CompiledFile& file) {
  uint32_t next = 0;
  for (const StatementSpan& span : compiled.statements) {
    if (span.instructionCount > 0 && span.firstInstruction != next) {
      Abort("a statement's code starts at instruction %u, not %u", span.firstInstruction, next);
    }
    next += span.instructionCount;
  }
  if (next != file.code.size())
    Abort("statements claim %u of %zu instructions", next, file.code.size());
}

void CheckScript(std::span<const uint8_t> data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const CompileResult compiled = Compile(text);
  if (!compiled.succeeded) return;
  CompiledFile file;
  FileProblem problem;
  if (!VerifyCompiledFile(compiled.bytes, file, &problem)) {
    Abort("the compiler wrote an invalid file: %s at offset %zu", problem.reason.c_str(),
          problem.offset);
  }
  CheckSourceMap(compiled, file);
  const std::string listing = FormatListing(kName, compiled.bytes, text, compiled);
  CheckListing(listing, file, true, problem);
  if (Count(listing).statementLines < compiled.statements.size()) {
    Abort("the listing shows fewer lines than there are statements");
  }
  CheckDecompiled(compiled.bytes, true);
  CheckFormatted(text, compiled);
}

}  // namespace
}  // namespace vetrasc

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  vetrasc::CheckFile(bytes);
  vetrasc::CheckScript(bytes);
  return 0;
}
