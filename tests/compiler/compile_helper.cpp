/*
 * Runs the compiler on a text, gathers its diagnostics and takes the compiled bytes apart for
 * comparison. CompileWith points a file-wide capture pointer at its result, the callback appends
 * formatted lines there, and the pointer is cleared before returning, so only one compilation may
 * run at a time. The section readers go through Read, which locates the variable-length sections
 * and turns them into plain vectors. A malformed file or a failed body is recorded as a test
 * failure and yields empty values, so the calling test carries on.
 */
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

// Reads the fixed-size fields at the offsets the parameter block leaves them.
class SectionReader {
 public:
  // Holds a reference only, so the vector has to outlive the reader.
  explicit SectionReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // Offsets of the sections after the parameter names; false when the file is too short.
  bool Locate(uint32_t& flagsOffset, uint32_t& constantsOffset, uint32_t& constantCount,
              uint32_t& codeOffset, uint32_t& codeSize) const {
    uint32_t paramBlockSize;
    // Each section's position depends on the lengths before it, hence the fixed order of these
    // reads. For one parameter "Speed" the block is 7 bytes; with its count at byte 6, the flags
    // are at 6 + 7 + 8 = 21, the constants at 29 and, after one constant and the code size, the
    // code at 37.
    if (!U32(kParamBlockSizeOffset, paramBlockSize)) return false;
    // The input source, the output form and then the flags follow the block.
    flagsOffset = kParamCountOffset + paramBlockSize + 8;
    if (!U32(flagsOffset + 4, constantCount)) return false;
    constantsOffset = flagsOffset + 8;
    const uint32_t codeSizeOffset = constantsOffset + 4 * constantCount;
    if (!U32(codeSizeOffset, codeSize)) return false;
    codeOffset = codeSizeOffset + 4;
    // The code must end exactly at the end of the file, so surplus bytes are rejected as well as
    // missing ones.
    return codeOffset + codeSize == bytes_.size() && codeSize % kInstructionSize == 0;
  }

  bool U32(uint32_t offset, uint32_t& value) const {
    // The first test keeps the unsigned subtraction from wrapping. In a file of 10 bytes, offset 6
    // is the last one accepted.
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
    value = 0;
    // Little-endian: starting at the highest byte, 18 00 00 00 becomes 0x18, which is 24.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[offset + i];
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

struct Sections {
  uint32_t flags = 0;
  std::vector<uint32_t> constants;
  std::vector<Instruction> code;
};

Sections Read(const std::vector<uint8_t>& bytes) {
  Sections sections;
  const SectionReader reader(bytes);
  uint32_t flagsOffset, constantsOffset, constantCount, codeOffset, codeSize;
  if (!reader.Locate(flagsOffset, constantsOffset, constantCount, codeOffset, codeSize)) {
    ADD_FAILURE() << "not a well-formed compiled file of " << bytes.size() << " bytes";
    return sections;
  }
  reader.U32(flagsOffset, sections.flags);
  for (uint32_t i = 0; i < constantCount; ++i) {
    uint32_t image;
    reader.U32(constantsOffset + 4 * i, image);
    sections.constants.push_back(image);
  }
  for (uint32_t at = codeOffset; at < codeOffset + codeSize; at += kInstructionSize) {
    // The bytes are stored as opcode, a, b, dest, so 02 26 20 01 reads as opcode 2 on registers
    // 0x26 and 0x20 into temporary 1.
    sections.code.push_back({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
  }
  return sections;
}

}  // namespace

void CaptureDiagnostic(const char* format, ...) {
  // Pins the format string itself, because the arguments are read according to it below.
  EXPECT_STREQ(format, "Line %d: %s");
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Outside CompileWith the pointer is null and the line is dropped.
  if (gCapture != nullptr) gCapture->push_back(text);
}

CompileResult CompileWith(ScriptCompiler& compiler, const char* text) {
  CompileResult result;
  gCapture = &result.diagnostics;
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
  result.ok = compiler.Compile(text, CaptureDiagnostic, bytes, size);
  // The pointer refers to a local object, so it must not survive this function.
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
  // The casts to int matter: a uint8_t would be streamed as a character and make failure messages
  // unreadable.
  return out << "{" << int{instruction.opcode} << ", " << int{instruction.a} << ", "
             << int{instruction.b} << ", " << int{instruction.dest} << "}";
}

uint32_t FlagsOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).flags;
}

std::vector<uint32_t> ConstantsOf(const std::vector<uint8_t>& bytes) {
  return Read(bytes).constants;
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
  // Comparing whole vectors also checks the order and the number of diagnostics, so an extra
  // follow-up fails the row.
  EXPECT_EQ(result.diagnostics, row.diagnostics);
}

}  // namespace vetrasc
