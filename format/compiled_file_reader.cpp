// A compiled file's fields, copied out of what its view found.
#include "format/compiled_file_reader.h"

#include "vocabulary/float_bits.h"

namespace vetrasc {

// The index is not checked: it must be below constantBits.size(), which can be less than
// constantCount after a partial read.
float CompiledFile::Constant(size_t index) const {
  return FloatFromBits(constantBits[index]);
}

CompiledFile CopyFields(const CompiledFileView& view) {
  CompiledFile file;
  file.size = view.Size();
  file.version = view.version;
  file.paramBlockSize = view.paramBlockSize;
  file.paramCount = view.paramCount;
  // The lists are filled by what the view read, not by the counts the file declares, so a file
  // that breaks off early never has missing entries copied.
  for (size_t i = 0; i < view.ParamsRead(); ++i) {
    file.params.push_back({std::string(view.ParamName(i)), view.ParamOffset(i)});
  }
  file.inputSource = view.inputSource;
  file.outputForm = view.outputForm;
  file.flags = view.flags;
  file.constantCount = view.constantCount;
  for (size_t i = 0; i < view.ConstantsRead(); ++i)
    file.constantBits.push_back(view.ConstantBits(i));
  file.codeSize = view.codeSize;
  for (size_t i = 0; i < view.InstructionsRead(); ++i) file.code.push_back(view.Instruction(i));
  file.inputSourceOffset = view.inputSourceOffset;
  file.constantsOffset = view.constantsOffset;
  file.codeOffset = view.codeOffset;
  return file;
}

FileProblem ProblemOf(const FileFault& fault) {
  return {std::string(fault.Reason()), fault.Offset()};
}

bool ReadCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem) {
  CompiledFileView view;
  FileFault fault;
  const bool whole = view.Read(bytes, &fault);
  // Copied even when reading failed, so that the caller can still show the fields before the
  // fault. `problem` is written on failure alone and otherwise keeps what it held.
  file = CopyFields(view);
  if (!whole && problem != nullptr) *problem = ProblemOf(fault);
  return whole;
}

}  // namespace vetrasc
