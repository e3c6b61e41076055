// Checks that bytes form a compiled script file this compiler could have
// written: the layout adds up, every field is in range, and the code obeys the
// register discipline of the back end.
#ifndef VETRASC_FORMAT_COMPILED_FILE_VERIFIER_H_
#define VETRASC_FORMAT_COMPILED_FILE_VERIFIER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "format/compiled_file_reader.h"
#include "format/compiled_file_view.h"
#include "format/file_fault.h"

namespace vetrasc {

/// Reads `bytes` into `view` (see CompiledFileView::Read) and checks what it
/// read, allocating nothing. True when `bytes` is a well-formed compiled
/// file; otherwise false, with `fault` (if not null) naming the first broken
/// rule and the offset of the field that breaks it.
///
/// Rules, in the order they are checked:
///  - the layout, as ReadCompiledFile reads it: at most kMaxBytecodeSize
///    bytes; version kFormatVersion; at most kMaxParams names, each
///    NUL-terminated, filling the parameter block; at most kMaxConstants
///    constants; a code size that is a multiple of kInstructionSize and runs
///    exactly to the end of the file;
///  - distinct parameter names of 1 to 255 characters, each an identifier the
///    lexer can produce (a word that is no keyword, or one character of no
///    class);
///  - input source and output form in range; no flag bits but kUsesTime and
///    kUsesParams;
///  - constants: each a distinct non-negative number (infinity allowed, NaN
///    not);
///  - each instruction: a known opcode; a temporary as dest, or for kOpMove a
///    matrix register, declared parameter, Time, Elapsed or level offset; b = 0
///    for kOpNegate and kOpMove; a known function for kOpCall; every operand a
///    temporary, matrix register, declared parameter, Time, Elapsed, pooled
///    constant or level offset;
///  - flags: reading Time or Elapsed needs kUsesTime, reading a parameter
///    needs kUsesParams, unless an earlier move wrote that register: an
///    assignment inside an expression, as in Sin(a = 2), is read through its
///    target without setting a flag. The converse does not hold either:
///    "Time;" sets the flag and emits no code;
///  - temporaries: a read takes the value of the latest write, which must exist
///    and must not have been read before (each value is used once); an
///    operation writing temporary d reads its left operand from d and its right
///    operand (or call argument) from d + 1; a move reads no temporary 0 (an
///    assignment's expression sits one level below it); a write to d while a
///    temporary at or above max(d, 1) holds an unread value, or such a value
///    left at the end, means a value was computed and lost (only a bare
///    expression statement leaves its result, in temporary 0, unread).
bool VerifyCompiledFile(std::span<const uint8_t> bytes, CompiledFileView& view, FileFault* fault);

/// The same check, with the fields copied into `file` and the fault into `problem`.
bool VerifyCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem);

/// The same check, for callers that need no fields: `error` (if not null)
/// reads "offset N: REASON".
bool VerifyCompiledFile(const uint8_t* bytes, size_t size, std::string* error);

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_COMPILED_FILE_VERIFIER_H_
