#include "tests/compiler/compile_helper.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vetrasc {
namespace {

// Where CaptureDiagnostic puts its lines while a helper compiles; the callback
// is a plain function pointer, so it cannot carry a context of its own.
std::vector<std::string>* gCapture = nullptr;

// The whole file, or a test failure and what was read of it.
CompiledFile Read(const std::vector<uint8_t>& bytes) {
  CompiledFile file;
  FileProblem problem;
  if (!ReadCompiledFile(bytes, file, &problem)) {
    ADD_FAILURE() << "not a readable compiled file of " << bytes.size() << " bytes: "
                  << problem.reason << " at offset " << problem.offset;
  }
  return file;
}

}  // namespace

void CaptureDiagnostic(const char* format, ...) {
  EXPECT_STREQ(format, "Line %d: %s");
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (gCapture != nullptr) gCapture->push_back(text);
}

CompileResult CompileWith(ScriptCompiler& compiler, const char* text) {
  CompileResult result;
  gCapture = &result.diagnostics;
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
  result.ok = compiler.Compile(text, CaptureDiagnostic, bytes, size);
  gCapture = nullptr;
  if (result.ok) result.bytes.assign(bytes.get(), bytes.get() + size);
  // Every diagnostic is fatal, so success and silence go together.
  EXPECT_EQ(result.ok, result.diagnostics.empty());
  return result;
}

CompileResult CompileText(const char* text) {
  ScriptCompiler compiler;
  return CompileWith(compiler, text);
}

std::string ScriptWithBody(const std::string& body) {
  return kBodyHeader + body + "\nEndScript\n";
}

std::string ScriptWithoutEnd(const std::string& body) {
  return kBodyHeader + body;
}

std::string At(int line, const std::string& message) {
  return "Line " + std::to_string(line) + ": " + message;
}

std::ostream& operator<<(std::ostream& out, const Instruction& instruction) {
  return out << "{" << int{instruction.opcode} << ", " << int{instruction.a} << ", "
             << int{instruction.b} << ", " << int{instruction.dest} << "}";
}

uint32_t FlagsOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).flags.value_or(0);
}

std::vector<uint32_t> ConstantsOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).constantBits;
}

std::vector<Instruction> CodeOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).code;
}

std::vector<Instruction> CodeOfBody(const std::string& body) {
  const CompileResult result = CompileText(ScriptWithBody(body));
  if (!result.ok) {
    ADD_FAILURE() << "body failed to compile: " << body << "\n"
                  << ::testing::PrintToString(result.diagnostics);
    return {};
  }
  return CodeOf(result.bytes);
}

void ExpectDiagnostics(const DiagnosticRow& row, const std::string& script) {
  SCOPED_TRACE(row.name);
  const CompileResult result = CompileText(script);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.diagnostics, row.diagnostics);
}

}  // namespace vetrasc
