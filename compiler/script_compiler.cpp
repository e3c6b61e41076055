// Compile, diagnostics and the bytecode buffer.
#include "compiler/script_compiler.h"

#include <cstring>
#include <new>

namespace vetrasc {

bool ScriptCompiler::Compile(const char* text, DiagnosticCallback diagnostics,
                             std::unique_ptr<uint8_t[]>& outBytes, uint32_t& outSize) {
  Reset(text, diagnostics);
  if (!ParseScript() || failed) return false;
  const uint32_t size = BytesWritten();
  outSize = size;
  outBytes.reset(new (std::nothrow) uint8_t[size]);
  if (!outBytes) {
    Report("Unable to allocate memory for buffer!");
    return false;
  }
  std::memcpy(outBytes.get(), buffer, size);
  return true;
}

void ScriptCompiler::Reset(const char* text, DiagnosticCallback diagnostics) {
  callback = diagnostics;
  start = text;
  cursor = text;
  end = text + std::strlen(text);
  writePosition = buffer;
  line = 0;
  tokenLine = 0;
  constantCount = 0;
  paramCount = 0;
  failed = false;
  tokenText[0] = '\0';
  tokenKind = TokenKind::Invalid;
  parenDepth = 0;
  nestingDepth = 0;
  abandoned = false;
  leafStatementFlags = 0;
  tree.Clear();
}

void ScriptCompiler::ReportAt(int32_t atLine, const char* message) {
  // The message is an argument, never a format: a "%" in it prints as is.
  if (callback != nullptr) callback("Line %d: %s", atLine, message);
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
