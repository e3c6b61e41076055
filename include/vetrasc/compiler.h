// The Vetrasc compiler as a library: one script text in, the compiled file,
// its diagnostics and a source map out; Verify (vetrasc/verify.h) checks
// compiled files. No I/O and no global state, so compilations on different
// threads are independent.
#ifndef VETRASC_COMPILER_H_
#define VETRASC_COMPILER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vetrasc/verify.h"

namespace vetrasc {

/// One diagnostic, as the command-line tool prints it: "Line <line>: <message>".
struct Diagnostic {
  int64_t line = 0;     // zero-based, exactly as printed after "Line "
  std::string message;  // exactly as printed after "Line N: "
  size_t offset = 0;    // byte offset in the text of the token the compiler stood on
  size_t length = 0;    // its byte length; 0 at the end of the text, and for "Unexpected
                        // end of script", which stands just past the last token
};

/// Where one statement of the body is in the text and in the code.
struct StatementSpan {
  size_t offset = 0;              // the statement's first byte in the text
  size_t length = 0;              // through its ";"
  uint32_t firstInstruction = 0;  // index (not byte offset) of its first instruction
  uint32_t instructionCount = 0;  // 0 for a statement that emits no code
};

/// Everything one compilation produced.
struct CompileResult {
  bool succeeded = false;
  std::vector<Diagnostic> diagnostics;    // in the order the tool prints them; none on success
  std::vector<uint8_t> bytes;             // the compiled file; empty on failure
  std::vector<StatementSpan> statements;  // one per body statement, in order; empty on failure
};

/// Compiles one script. The text ends at its first NUL, as a script read from
/// a file does. Never throws: running out of memory fails the compilation with
/// the diagnostic the tool prints for it ("Out of memory", "Unable to
/// allocate memory for buffer!").
CompileResult Compile(std::string_view text);

/// The library's version, "MAJOR.MINOR".
const char* Version();

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_H_
