// Shared helpers of the compiler, stress and reliability tests: one call
// compiles a text and returns everything a test compares (success,
// diagnostics, bytes), and small readers pick the sections of a compiled file
// apart.
#ifndef VETRASC_TESTS_SUPPORT_COMPILE_HELPER_H_
#define VETRASC_TESTS_SUPPORT_COMPILE_HELPER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "compiler/script_compiler.h"
#include "tests/support/test_text.h"

namespace vetrasc {

/// What one compilation produced, diagnostics as printed; bytes is empty when it failed.
struct Compiled {
  bool ok = false;
  std::vector<std::string> diagnostics;  // each "Line N: message", in order
  std::vector<uint8_t> bytes;
};

/// Compiles `text` (up to its first NUL) through the library's Compile.
Compiled CompileText(std::string_view text);
/// Compiles with a given compiler, so that tests can reuse one.
Compiled CompileWith(ScriptCompiler& compiler, std::string_view text);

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
std::string At(int64_t line, const std::string& message);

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

/// One four-byte instruction, as the compiled-file reader gives it.
using Instruction = CompiledInstruction;
std::ostream& operator<<(std::ostream& out, const Instruction& instruction);

// Sections of a compiled file, through the compiled-file reader. Each fails
// the current test when the file cannot be read whole.
uint32_t FlagsOf(const std::vector<uint8_t>& bytes);
/// The constant pool as the bit images of its floats.
std::vector<uint32_t> ConstantsOf(const std::vector<uint8_t>& bytes);
std::vector<Instruction> CodeOf(const std::vector<uint8_t>& bytes);

/// Compiles ScriptWithBody(body), fails the test if that fails, and returns the code.
std::vector<Instruction> CodeOfBody(const std::string& body);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_COMPILE_HELPER_H_
