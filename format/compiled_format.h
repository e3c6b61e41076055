// The compiled script file: the only contract between the compiler and the
// runtime that evaluates scripts. Everything the compiler writes, and every
// tool that reads compiled files, takes its numbers from here.
//
// All integers are unsigned little-endian; floats are IEEE 754 single
// precision, little-endian. N parameters, L = sum(name length + 1),
// C constants, K instructions:
//
//   offset        size  field
//   0             2     version         kFormatVersion
//   2             4     paramBlockSize  1 + L (bytes up to the input source)
//   6             1     paramCount      N, 0..kMaxParams
//   7             L     paramNames      N names, each followed by a NUL
//   7+L           4     inputSource     InputSource
//   11+L          4     outputForm      OutputForm
//   15+L          4     flags           kUsesTime | kUsesParams
//   19+L          4     constantCount   C, 0..kMaxConstants
//   23+L          4C    constants       float32 each; constant i is register 40+i
//   23+L+4C       4     codeSize        4K
//   27+L+4C       4K    code            K instructions, in execution order
//
// One instruction:
//
//   +--------+--------+--------+--------+
//   | opcode |   a    |   b    |  dest  |
//   +--------+--------+--------+--------+
//   a is the function number for kOpCall; b is 0 for kOpNegate and kOpMove.
#ifndef VETRASC_FORMAT_COMPILED_FORMAT_H_
#define VETRASC_FORMAT_COMPILED_FORMAT_H_

#include <cstdint>
#include <iterator>

#include "vocabulary/functions.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc {

constexpr uint16_t kFormatVersion = 1;

// The runtime loads scripts into a buffer of this size.
constexpr uint32_t kMaxBytecodeSize = 8192;
constexpr uint32_t kInstructionSize = 4;

// Field offsets that do not depend on the parameter names.
constexpr uint32_t kParamBlockSizeOffset = 2;
constexpr uint32_t kParamCountOffset = 6;
constexpr uint32_t kParamNamesOffset = 7;

// Every opcode once, in number order, with the listing's mnemonic. The
// numbers are the file's; the syntax tree's node kinds carry them too.
#define VETRASC_OPCODES(X) \
  X(kOpAdd, 0, "add")      \
  X(kOpSubtract, 1, "sub") \
  X(kOpMultiply, 2, "mul") \
  X(kOpDivide, 3, "div")   \
  X(kOpModulo, 4, "mod")   \
  X(kOpCall, 5, "call")    \
  X(kOpNegate, 6, "neg")   \
  X(kOpMove, 7, "move")    \
  X(kOpLess, 8, "lt")      \
  X(kOpGreater, 9, "gt")

// The list gives an enum numbered by position, a table of its texts and
// their count, and checks that every number is its position.
#define VETRASC_ENUMERATOR(name, number, text) name,
#define VETRASC_TEXT(name, number, text) text,
#define VETRASC_CHECK_NUMBER(name, number, text) static_assert(name == (number));

enum Opcode : uint8_t { VETRASC_OPCODES(VETRASC_ENUMERATOR) };
/// Indexed by Opcode.
inline constexpr const char* kOpcodeMnemonics[] = {VETRASC_OPCODES(VETRASC_TEXT)};
constexpr uint8_t kOpcodeCount = std::size(kOpcodeMnemonics);
VETRASC_OPCODES(VETRASC_CHECK_NUMBER)

#undef VETRASC_CHECK_NUMBER
#undef VETRASC_TEXT
#undef VETRASC_ENUMERATOR

// The input sources and the output forms once, by the value the file stores:
// each is named by the token kind of its name, which stands as far into
// kInputSources or kOutputForms as its value says.
#define VETRASC_INPUT_SOURCES(X) \
  X(CSNormal, 0)                 \
  X(CSPos, 1)                    \
  X(CSReflection, 2)             \
  X(WSNormal, 3)                 \
  X(WSPos, 4)                    \
  X(WSReflection, 5)             \
  X(UV, 6)
#define VETRASC_OUTPUT_FORMS(X) \
  X(TexCoord2, 0)               \
  X(TexCoord3, 1)               \
  X(TexCoord3Proj, 2)           \
  X(TexCoord4Proj, 3)
#define VETRASC_DECLARED_VALUE(name, value) name = (value),
#define VETRASC_CHECK_INPUT_SOURCE(name, value) \
  static_assert(kInputSources.At(value) == TokenKind::name);
#define VETRASC_CHECK_OUTPUT_FORM(name, value) \
  static_assert(kOutputForms.At(value) == TokenKind::name);
#define VETRASC_COUNT(name, value) +1

enum class InputSource : uint32_t { VETRASC_INPUT_SOURCES(VETRASC_DECLARED_VALUE) };
enum class OutputForm : uint32_t { VETRASC_OUTPUT_FORMS(VETRASC_DECLARED_VALUE) };
VETRASC_INPUT_SOURCES(VETRASC_CHECK_INPUT_SOURCE)
VETRASC_OUTPUT_FORMS(VETRASC_CHECK_OUTPUT_FORM)
static_assert(kInputSources.Count() == 0 VETRASC_INPUT_SOURCES(VETRASC_COUNT));
static_assert(kOutputForms.Count() == 0 VETRASC_OUTPUT_FORMS(VETRASC_COUNT));

#undef VETRASC_COUNT
#undef VETRASC_CHECK_OUTPUT_FORM
#undef VETRASC_CHECK_INPUT_SOURCE
#undef VETRASC_DECLARED_VALUE

// Usage flags: what the body reads. Being assigned to is no read.
constexpr uint32_t kUsesTime = 1u << 0;    // "Time" or "Elapsed"
constexpr uint32_t kUsesParams = 1u << 1;  // any user parameter

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_COMPILED_FORMAT_H_
