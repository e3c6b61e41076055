// A loaded program: the one block that loading allocates, holding what
// evaluation needs in the order it needs it. The C interface hands it out as
// vetrasc_program; vetrasc::Program owns one.
#ifndef VETRASC_RUNTIME_PROGRAM_IMAGE_H_
#define VETRASC_RUNTIME_PROGRAM_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/compiled_file_view.h"
#include "format/file_fault.h"
#include "vocabulary/registers.h"

/// The fixed part; the instructions follow it in the block, then the
/// parameter names, each ending in its NUL.
struct vetrasc_program {
  uint8_t inputSource = 0;
  uint8_t outputForm = 0;
  uint8_t paramCount = 0;
  uint8_t constantCount = 0;
  uint16_t instructionCount = 0;
  uint16_t nameStarts[vetrasc::kMaxParams] = {};  // in Names()
  // The registers before the caller's inputs: the identity matrix and the
  // constant pool, 0 elsewhere.
  float start[vetrasc::kRegisterCount] = {};

  const vetrasc::CompiledInstruction* Code() const {
    return reinterpret_cast<const vetrasc::CompiledInstruction*>(this + 1);
  }
  vetrasc::CompiledInstruction* Code() {
    return reinterpret_cast<vetrasc::CompiledInstruction*>(this + 1);
  }
  const char* Names() const { return reinterpret_cast<const char*>(Code() + instructionCount); }
  char* Names() { return reinterpret_cast<char*>(Code() + instructionCount); }
  /// Declared parameter `index`'s name, or null out of range.
  const char* ParamName(size_t index) const {
    return index < paramCount ? Names() + nameStarts[index] : nullptr;
  }
};

namespace vetrasc {

/// Verifies `bytes` and copies the program into one block; null, with
/// `fault` saying why, when the bytes are not well-formed or memory runs out.
vetrasc_program* LoadProgram(std::span<const uint8_t> bytes, FileFault& fault);

/// Releases a block LoadProgram gave; accepts null.
void FreeProgram(vetrasc_program* program);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_PROGRAM_IMAGE_H_
