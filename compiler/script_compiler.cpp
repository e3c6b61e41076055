// Compile, diagnostics and the bytecode buffer.
#include "compiler/script_compiler.h"

#include <cstring>
#include <new>
#include <vector>

namespace vetrasc {

bool ScriptCompiler::Compile(std::string_view text, DiagnosticSink* diagnostics, bool sourceMap,
                             CompileResult& result) {
  result.bytes.clear();
  result.statements.clear();
  Reset(text, diagnostics, sourceMap ? &result.statements : nullptr);
  result.succeeded = ParseScript() && !failed && CopyBytes(result.bytes);
  if (!result.succeeded) result.statements = {};
  statements = nullptr;
  return result.succeeded;
}

void ScriptCompiler::Reset(std::string_view text, DiagnosticSink* diagnostics,
                           std::vector<StatementSpan>* spans) {
  sink = diagnostics;
  statements = spans;
  lexer.Reset(text);
  writePosition = buffer;
  constantCount = 0;
  paramCount = 0;
  failed = false;
  parenDepth = 0;
  nestingDepth = 0;
  abandoned = false;
  leafStatementFlags = 0;
  tree.Clear();
}

bool ScriptCompiler::CopyBytes(std::vector<uint8_t>& bytes) {
  try {
    bytes.assign(buffer, writePosition);
    return true;
  } catch (const std::bad_alloc&) {
    Report("Unable to allocate memory for buffer!");
    return false;
  }
}

void ScriptCompiler::ReportAt(int64_t atLine, const char* message) {
  if (sink != nullptr) {
    sink->Report(atLine, message, lexer.CurrentOffset(), lexer.CurrentLength());
  }
  failed = true;
}

bool ScriptCompiler::WriteAt(const void* source, uint32_t length, uint32_t offset) {
  if (offset > kMaxBytecodeSize || length > kMaxBytecodeSize - offset) {
    Report(
        "Script is too large. Either reduce the script size or increase the size of the "
        "bytecode buffers.");
    return false;
  }
  std::memcpy(buffer + offset, source, length);
  return true;
}

bool ScriptCompiler::Append(const void* source, uint32_t length) {
  if (!WriteAt(source, length, BytesWritten())) return false;
  writePosition += length;
  return true;
}

// Multi-byte values are laid out byte by byte, so the file is the same on any host.
void ScriptCompiler::AppendU16(uint16_t value) {
  const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Append(bytes, sizeof bytes);
}

static void StoreU32(uint32_t value, uint8_t (&bytes)[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

void ScriptCompiler::AppendU32(uint32_t value) {
  uint8_t bytes[4];
  StoreU32(value, bytes);
  Append(bytes, sizeof bytes);
}

void ScriptCompiler::WriteU32At(uint32_t value, uint32_t offset) {
  uint8_t bytes[4];
  StoreU32(value, bytes);
  WriteAt(bytes, sizeof bytes, offset);
}

void ScriptCompiler::AppendFloat(float value) {
  uint32_t image;
  static_assert(sizeof image == sizeof value);
  std::memcpy(&image, &value, sizeof image);
  AppendU32(image);
}

void ScriptCompiler::AppendName(const char* name) {
  Append(name, static_cast<uint32_t>(std::strlen(name)) + 1);
}

}  // namespace vetrasc
