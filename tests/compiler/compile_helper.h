// Shared helpers of the compiler tests: one call compiles a text and returns
// everything a test compares (success, diagnostics, bytes), and small readers
// pick the sections of a compiled file apart.
#ifndef VETRASC_TESTS_COMPILER_COMPILE_HELPER_H_
#define VETRASC_TESTS_COMPILER_COMPILE_HELPER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/compiled_format.h"
#include "compiler/script_compiler.h"
#include "tests/support/test_text.h"

namespace vetrasc {

/// What one compilation produced; bytes is empty when it failed.
struct CompileResult {
  bool ok = false;
  std::vector<std::string> diagnostics;  // each "Line N: message", in order
  std::vector<uint8_t> bytes;
};

/// Compiles the NUL-terminated `text` with a fresh compiler.
CompileResult CompileText(const char* text);
inline CompileResult CompileText(const std::string& text) {
  return CompileText(text.c_str());
}
/// Compiles with a given compiler, so that tests can reuse one.
CompileResult CompileWith(ScriptCompiler& compiler, const char* text);

/// Collects diagnostics into the current capture; the callback the helpers pass.
void CaptureDiagnostic(const char* format, ...);

/// The header of ScriptWithBody, all on line 0, so a body starts on line 1.
inline constexpr char kBodyHeader[] =
    "UserParams a, b, c, d, e; Input UV; Output TexCoord2; BeginScript\n";
// Registers of the parameters that kBodyHeader declares.
constexpr uint8_t kParamA = kFirstParamRegister;
constexpr uint8_t kParamB = kFirstParamRegister + 1;
constexpr uint8_t kParamC = kFirstParamRegister + 2;
constexpr uint8_t kParamD = kFirstParamRegister + 3;
constexpr uint8_t kParamE = kFirstParamRegister + 4;

/// kBodyHeader, `body`, then "EndScript" on the line after the body.
std::string ScriptWithBody(const std::string& body);
/// kBodyHeader and `body` with nothing after it: the text ends with the body.
std::string ScriptWithoutEnd(const std::string& body);

/// "Line N: message", as the diagnostics read.
std::string At(int line, const std::string& message);

// Diagnostics too long to repeat in every table.
inline constexpr char kTooLarge[] =
    "Script is too large. Either reduce the script size or increase the size of the bytecode "
    "buffers.";
inline constexpr char kTooDeep[] =
    "Too deep of tree. Unable to process file. Either increase stack size or simplify line.";
inline constexpr char kNestedTooDeeply[] =
    "Expression is nested too deeply. Reduce the nesting of parentheses, unary minus signs and "
    "function calls";
inline constexpr char kTooManyConstants[] =
    "There are too many constants in the script. Please try and reduce some, or increase the "
    "maximum constant count.";
inline constexpr char kExpectedSemicolon[] = "Expected semicolon at end of line";

/// A text the compiler must reject, with every diagnostic it must give.
struct DiagnosticRow {
  const char* name;
  std::string text;  // a body or a whole script, as the table says
  std::vector<std::string> diagnostics;
};

/// Compiles `script` and expects it rejected with exactly row.diagnostics.
void ExpectDiagnostics(const DiagnosticRow& row, const std::string& script);

/// One four-byte instruction.
struct Instruction {
  uint8_t opcode;
  uint8_t a;
  uint8_t b;
  uint8_t dest;
  bool operator==(const Instruction&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Instruction& instruction);

// Readers of a compiled file. Each fails the current test when the layout
// does not add up (a truncated file, a code size that overshoots the end).
uint32_t FlagsOf(const std::vector<uint8_t>& bytes);
/// The constant pool as the bit images of its floats.
std::vector<uint32_t> ConstantsOf(const std::vector<uint8_t>& bytes);
std::vector<Instruction> CodeOf(const std::vector<uint8_t>& bytes);

/// Compiles ScriptWithBody(body), fails the test if that fails, and returns the code.
std::vector<Instruction> CodeOfBody(const std::string& body);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_COMPILER_COMPILE_HELPER_H_
