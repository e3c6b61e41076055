// The one reader of compiled script files, in place: it finds where every
// field lies and reads them out of the bytes on demand, allocating nothing.
// The verifier and the runtime's loader read through it; CompiledFile
// (compiled_file_reader.h) copies what it finds for the tools.
#ifndef VETRASC_FORMAT_COMPILED_FILE_VIEW_H_
#define VETRASC_FORMAT_COMPILED_FILE_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "format/file_fault.h"
#include "vocabulary/registers.h"

namespace vetrasc {

/// One four-byte instruction, as stored.
struct CompiledInstruction {
  uint8_t opcode = 0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t dest = 0;
  bool operator==(const CompiledInstruction&) const = default;
};

/// The fields of a compiled file in file order, as far as they were read: a
/// field past the point where reading stopped is empty (the optionals) or
/// counts what was read of it (the lists). The bytes must outlive the view.
class CompiledFileView {
 public:
  /// Reads the layout of `bytes`. Every read is bounded by the bytes; reading
  /// stops at the first field that is missing or that makes the rest of the
  /// layout unreadable, and then returns false with `fault` (if not null)
  /// naming it. What it checks: at most kMaxBytecodeSize bytes; the version;
  /// at most kMaxParams names, each ending in a NUL, that fill the parameter
  /// block exactly; at most kMaxConstants constants; a code size that is a
  /// multiple of kInstructionSize and runs exactly to the end. A code size
  /// that overshoots or falls short still yields the whole instructions there
  /// are. The values of fields (sources, flags, registers) are left to the
  /// verifier.
  bool Read(std::span<const uint8_t> fileBytes, FileFault* fault);

  std::span<const uint8_t> Bytes() const { return bytes; }
  size_t Size() const { return bytes.size(); }

  std::optional<uint16_t> version;
  std::optional<uint32_t> paramBlockSize;
  std::optional<uint8_t> paramCount;
  std::optional<uint32_t> inputSource;
  std::optional<uint32_t> outputForm;
  std::optional<uint32_t> flags;
  std::optional<uint32_t> constantCount;
  std::optional<uint32_t> codeSize;

  size_t ParamsRead() const { return paramsRead; }
  /// Parameter `index` of those read, and the offset of its first character.
  std::string_view ParamName(size_t index) const;
  size_t ParamOffset(size_t index) const { return params[index].offset; }

  size_t ConstantsRead() const { return constantsRead; }
  /// The float image of constant `index`, bit for bit, and its value.
  uint32_t ConstantBits(size_t index) const;
  float Constant(size_t index) const;

  /// The whole instructions there are, up to the code size.
  size_t InstructionsRead() const { return instructionsRead; }
  CompiledInstruction Instruction(size_t index) const;
  size_t InstructionOffset(size_t index) const { return codeOffset + 4 * index; }

  // Where sections begin, once the reader got there.
  size_t inputSourceOffset = 0;
  size_t constantsOffset = 0;  // the first constant
  size_t codeOffset = 0;       // the first instruction

 private:
  class Reader;

  struct ParamPlace {
    size_t offset = 0;
    size_t length = 0;
  };

  std::span<const uint8_t> bytes;
  ParamPlace params[kMaxParams];
  size_t paramsRead = 0;
  size_t constantsRead = 0;
  size_t instructionsRead = 0;
};

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_COMPILED_FILE_VIEW_H_
