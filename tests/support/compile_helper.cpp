/*
 * Compiles script texts for tests and gives the results in a form that is easy to compare. Both
 * ways of compiling, through the library's Compile or through a compiler the test supplies, end in
 * the same conversion, which turns diagnostics into printed lines. The section readers parse the
 * compiled bytes anew on each call and record a test failure if that goes wrong, still returning
 * what was read.
 */
#include "tests/support/compile_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// The whole file, or a test failure and what was read of it.
CompiledFile Read(const std::vector<uint8_t>& bytes) {
  CompiledFile file;
  FileProblem problem;
  if (!ReadCompiledFile(bytes, file, &problem)) {
    ADD_FAILURE() << "not a readable compiled file of " << bytes.size()
                  << " bytes: " << problem.reason << " at offset " << problem.offset;
  }
  return file;
}

// Every diagnostic is fatal, so success and silence go together.
Compiled Printed(const CompileResult& result) {
  // Catches both a failure that reports nothing and a success that reports something.
  EXPECT_EQ(result.succeeded, result.diagnostics.empty());
  Compiled compiled;
  compiled.ok = result.succeeded;
  for (const Diagnostic& diagnostic : result.diagnostics) {
    compiled.diagnostics.push_back(At(diagnostic.line, diagnostic.message));
  }
  compiled.bytes = result.bytes;
  return compiled;
}

// Keeps what the compiler reports in a result, as Compile does.
class DiagnosticCapture final : public DiagnosticSink {
 public:
  // Holds a reference, so the list must outlive the capture.
  explicit DiagnosticCapture(std::vector<Diagnostic>& list) : diagnostics(list) {}
  void Report(int64_t line, std::string_view message, size_t offset, size_t length) override {
    // The message arrives as a view, so its text is copied to outlast the call.
    diagnostics.push_back({line, std::string(message), offset, length});
  }

 private:
  std::vector<Diagnostic>& diagnostics;
};

}  // namespace

Compiled CompileWith(ScriptCompiler& compiler, std::string_view text) {
  CompileResult result;
  // Reports land directly in the result that is printed afterwards.
  DiagnosticCapture capture(result.diagnostics);
  compiler.Compile(text, &capture, true, result);
  return Printed(result);
}

Compiled CompileText(std::string_view text) {
  return Printed(Compile(text));
}

std::string ScriptWithBody(const std::string& body) {
  // The newline before EndScript also ends a comment on the body's last line, which would
  // otherwise swallow it.
  return kBodyHeader + body + "\nEndScript\n";
}

std::string ScriptWithoutEnd(const std::string& body) {
  return kBodyHeader + body;
}

std::string At(int64_t line, const std::string& message) {
  return "Line " + std::to_string(line) + ": " + message;
}

std::ostream& operator<<(std::ostream& out, const Instruction& instruction) {
  // The int conversions make byte-sized fields print as numbers, not characters.
  return out << "{" << int{instruction.opcode} << ", " << int{instruction.a} << ", "
             << int{instruction.b} << ", " << int{instruction.dest} << "}";
}

uint32_t FlagsOf(const std::vector<uint8_t>& bytes) {
  // A file read only in part may have no flags, which then read as 0.
  return Read(bytes).flags.value_or(0);
}

std::vector<uint32_t> ConstantsOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).constantBits;
}

std::vector<Instruction> CodeOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).code;
}

std::vector<Instruction> CodeOfBody(const std::string& body) {
  const Compiled result = CompileText(ScriptWithBody(body));
  if (!result.ok) {
    ADD_FAILURE() << "body failed to compile: " << body << "\n"
                  << ::testing::PrintToString(result.diagnostics);
    // The failure is already recorded, so the caller goes on with no instructions.
    return {};
  }
  return CodeOf(result.bytes);
}

void ExpectDiagnostics(const DiagnosticRow& row, const std::string& script) {
  // Adds the row's name to any failure below, as many rows share these checks.
  SCOPED_TRACE(row.name);
  const Compiled result = CompileText(script);
  EXPECT_FALSE(result.ok);
  // Compares the whole list, so an extra, missing or reordered diagnostic fails.
  EXPECT_EQ(result.diagnostics, row.diagnostics);
}

}  // namespace vetrasc
