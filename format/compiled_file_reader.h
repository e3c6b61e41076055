// A compiled script file's fields copied out of its bytes, for the listing,
// the dump tool, the tests and the fuzzers: CompiledFileView reads them.
#ifndef VETRASC_FORMAT_COMPILED_FILE_READER_H_
#define VETRASC_FORMAT_COMPILED_FILE_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/compiled_file_view.h"

namespace vetrasc {

/// Why a compiled file could not be read or is not well-formed, and the
/// offset of the field at fault.
struct FileProblem {
  std::string reason;
  size_t offset = 0;
};

/// A parameter name and the offset of its first character.
struct CompiledParam {
  std::string name;
  size_t offset = 0;
};

/// The fields of a compiled file in file order, as far as they were read: a
/// field past the point where reading stopped is empty (the optionals) or
/// holds what was read of it (the lists).
struct CompiledFile {
  size_t size = 0;
  std::optional<uint16_t> version;
  std::optional<uint32_t> paramBlockSize;
  std::optional<uint8_t> paramCount;
  std::vector<CompiledParam> params;
  std::optional<uint32_t> inputSource;
  std::optional<uint32_t> outputForm;
  std::optional<uint32_t> flags;
  std::optional<uint32_t> constantCount;
  std::vector<uint32_t> constantBits;  // the float images, bit for bit
  std::optional<uint32_t> codeSize;
  std::vector<CompiledInstruction> code;
  // Where sections begin, once the reader got there.
  size_t inputSourceOffset = 0;
  size_t constantsOffset = 0;  // the first constant
  size_t codeOffset = 0;       // the first instruction

  /// Constant `index` as a float.
  float Constant(size_t index) const;
  /// The offset of instruction `index`.
  size_t InstructionOffset(size_t index) const { return codeOffset + 4 * index; }
};

/// The fields `view` read, copied.
CompiledFile CopyFields(const CompiledFileView& view);
/// `fault` as a FileProblem.
FileProblem ProblemOf(const FileFault& fault);

/// Reads `bytes` into `file` as CompiledFileView::Read reads them, with
/// `problem` (if not null) naming where reading stopped.
bool ReadCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem);

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_COMPILED_FILE_READER_H_
