// Loading: the verifier judges the bytes through the view, then the block is
// laid out from the same view.
#include "runtime/program_image.h"

#include <cstring>
#include <new>

#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"

namespace vetrasc {
namespace {

// The names' bytes: the parameter block after its count.
size_t NamesSize(const CompiledFileView& view) {
  // The block size includes the count itself. One parameter named a has a block size of 3, for the
  // count, the letter and its NUL, which leaves 2 bytes of names.
  return *view.paramBlockSize - (kParamNamesOffset - kParamCountOffset);
}

void SetStart(const CompiledFileView& view, float (&start)[kRegisterCount]) {
  // One row plus one column further each time walks the diagonal: in a 4 by 4 matrix the offsets
  // 0, 5, 10 and 15.
  for (uint32_t i = 0; i < kMatrixRows; ++i)
    start[kFirstMatrixRegister + i * (kMatrixColumns + 1)] = 1;
  for (size_t i = 0; i < view.ConstantsRead(); ++i) {
    start[kFirstConstantRegister + i] = view.Constant(i);
  }
}

void Fill(const CompiledFileView& view, vetrasc_program& program) {
  program.inputSource = static_cast<uint8_t>(*view.inputSource);
  program.outputForm = static_cast<uint8_t>(*view.outputForm);
  program.paramCount = *view.paramCount;
  program.constantCount = static_cast<uint8_t>(view.ConstantsRead());
  // Must be set before Names() is called, which finds the names by skipping this many
  // instructions.
  program.instructionCount = static_cast<uint16_t>(view.InstructionsRead());
  for (size_t i = 0; i < view.ParamsRead(); ++i) {
    // From an offset in the file to one in Names(): parameters a and b start at 0 and 2.
    program.nameStarts[i] = static_cast<uint16_t>(view.ParamOffset(i) - kParamNamesOffset);
  }
  SetStart(view, program.start);
  CompiledInstruction* code = program.Code();
  for (size_t i = 0; i < view.InstructionsRead(); ++i) {
    new (code + i) CompiledInstruction(view.Instruction(i));
  }
  std::memcpy(program.Names(), view.Bytes().data() + kParamNamesOffset, NamesSize(view));
}

}  // namespace

vetrasc_program* LoadProgram(std::span<const uint8_t> bytes, FileFault& fault) {
  CompiledFileView view;
  // Fill dereferences the view's fields unchecked, so it may run only after this succeeds.
  if (!VerifyCompiledFile(bytes, view, &fault)) return nullptr;
  const size_t size = sizeof(vetrasc_program) +
                      view.InstructionsRead() * sizeof(CompiledInstruction) + NamesSize(view);
  // Running out of memory becomes a fault instead of an exception, which must not reach C callers.
  void* block = ::operator new(size, std::nothrow);
  if (block == nullptr) {
    fault.Set(0, "out of memory");
    return nullptr;
  }
  // The member initialisers run here and zero the registers that SetStart leaves alone.
  auto* program = new (block) vetrasc_program;
  Fill(view, *program);
  return program;
}

void FreeProgram(vetrasc_program* program) {
  // The fixed part and the instructions are trivially destructible.
  ::operator delete(program);
}

}  // namespace vetrasc
