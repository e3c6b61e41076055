// Reading a compiled script file field by field, never past its end.
#include "format/compiled_file_view.h"

#include <cstring>

#include "format/compiled_format.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

// Reads a compiled file in one forward pass that records where the fields lie; names, constants
// and instructions are decoded from the bytes only when asked for. Read clears the view, stores
// the span and runs a Reader, whose steps share one offset and stop at the first failure, leaving
// what was read before it in the view. The accessors at the end use the offsets and counts of that
// pass without bounds checks, so an index must lie below the matching count. Integers are put
// together byte by byte, whatever the host's byte order or alignment.
uint32_t LittleEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

class CompiledFileView::Reader {
 public:
  // Copies the span out of the view, so the view's bytes must be set before a Reader is made.
  explicit Reader(CompiledFileView& into) : file(into), bytes(into.bytes) {}

  bool Run() {
    return ReadSize() && ReadVersion() && ReadParams() && ReadSources() && ReadConstants() &&
           ReadCode();
  }
  const FileFault& Fault() const { return fault; }

 private:
  // Returning false lets a step fail in one expression. `at` is often the start of the faulty
  // field, not the current offset.
  template <typename... Pieces>
  bool Stop(size_t at, const Pieces&... pieces) {
    fault.Set(at, pieces...);
    return false;
  }

  // Cannot wrap, because a step moves offset only after finding that the bytes are there.
  size_t Left() const { return bytes.size() - offset; }

  bool ReadU8(std::optional<uint8_t>& value, const char* field) {
    if (Left() < 1) return Stop(offset, "file ends inside the ", field);
    value = bytes[offset++];
    return true;
  }
  bool ReadU16(std::optional<uint16_t>& value, const char* field) {
    if (Left() < 2) return Stop(offset, "file ends inside the ", field);
    value = static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    offset += 2;
    return true;
  }
  bool ReadU32(std::optional<uint32_t>& value, const char* field) {
    if (Left() < 4) return Stop(offset, "file ends inside the ", field);
    value = LittleEndian32(bytes.data() + offset);
    offset += 4;
    return true;
  }

  bool ReadSize() {
    if (bytes.size() <= kMaxBytecodeSize) return true;
    // The fault lies at the first byte over the limit: 8193 bytes fail at offset 8192, with no
    // field read.
    return Stop(kMaxBytecodeSize, "file of ", bytes.size(), " bytes exceeds ", kMaxBytecodeSize);
  }

  bool ReadVersion() {
    if (!ReadU16(file.version, "version")) return false;
    // Another version may lay out everything after this field differently.
    if (*file.version != kFormatVersion) {
      return Stop(0, "version ", *file.version, ", expected ", kFormatVersion);
    }
    return true;
  }

  bool ReadParams() {
    if (!ReadU32(file.paramBlockSize, "parameter block size") ||
        !ReadU8(file.paramCount, "parameter count")) {
      return false;
    }
    // Has to come before the names are read, since params has room for kMaxParams places.
    if (*file.paramCount > kMaxParams) {
      return Stop(kParamCountOffset, *file.paramCount, " parameters, more than ", kMaxParams);
    }
    while (file.paramsRead < *file.paramCount) {
      if (!ReadName()) return false;
    }
    // The count byte is included: names "a" and "bc" take 1 + 2 + 3 = 6 bytes. Comparing after the
    // loop keeps the names in the view when the stated size is wrong.
    const size_t taken = offset - kParamCountOffset;
    if (*file.paramBlockSize != taken) {
      return Stop(kParamBlockSizeOffset, "parameter block size ", *file.paramBlockSize,
                  ", the names take ", taken);
    }
    return true;
  }

  bool ReadName() {
    // A search over no bytes finds nothing, so a file that ends here fails too. An empty name
    // passes with length 0.
    const void* nul = std::memchr(bytes.data() + offset, '\0', Left());
    if (nul == nullptr) return Stop(offset, "parameter name without a NUL");
    const size_t length =
        static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) - offset;
    file.params[file.paramsRead++] = {offset, length};
    offset += length + 1;
    return true;
  }

  bool ReadSources() {
    file.inputSourceOffset = offset;
    return ReadU32(file.inputSource, "input source") && ReadU32(file.outputForm, "output form") &&
           ReadU32(file.flags, "flags");
  }

  bool ReadConstants() {
    const size_t countOffset = offset;
    if (!ReadU32(file.constantCount, "constant count")) return false;
    if (*file.constantCount > kMaxConstants) {
      return Stop(countOffset, *file.constantCount, " constants, more than ", kMaxConstants);
    }
    file.constantsOffset = offset;
    // Going one constant at a time keeps the whole ones of a pool cut short: a count of 3 with 10
    // bytes left gives constantsRead 2.
    for (uint32_t i = 0; i < *file.constantCount; ++i) {
      if (Left() < 4) return Stop(offset, "file ends inside the constant pool");
      ++file.constantsRead;
      offset += 4;
    }
    return true;
  }

  bool ReadCode() {
    const size_t sizeOffset = offset;
    if (!ReadU32(file.codeSize, "code size")) return false;
    const uint32_t stated = *file.codeSize;
    if (stated % kInstructionSize != 0) {
      return Stop(sizeOffset, "code size ", stated, " is no multiple of ", kInstructionSize);
    }
    file.codeOffset = offset;
    // Whole instructions up to the stated size or the end, whichever is first.
    const size_t readable = stated < Left() ? stated : Left();
    // With 12 bytes stated and 10 left, 2 instructions count as read, though the mismatch below
    // still fails the file.
    file.instructionsRead = readable / kInstructionSize;
    if (stated != Left()) {
      return Stop(sizeOffset, "code size ", stated, ", but ", Left(), " bytes follow");
    }
    offset += stated;
    return true;
  }

  CompiledFileView& file;
  std::span<const uint8_t> bytes;
  size_t offset = 0;
  FileFault fault;
};

bool CompiledFileView::Read(std::span<const uint8_t> fileBytes, FileFault* fault) {
  *this = CompiledFileView{};
  // Set after the reset, which would clear it, and before the Reader copies it.
  bytes = fileBytes;
  Reader reader(*this);
  if (reader.Run()) return true;
  if (fault != nullptr) *fault = reader.Fault();
  return false;
}

std::string_view CompiledFileView::ParamName(size_t index) const {
  return {reinterpret_cast<const char*>(bytes.data()) + params[index].offset, params[index].length};
}

uint32_t CompiledFileView::ConstantBits(size_t index) const {
  return LittleEndian32(bytes.data() + constantsOffset + 4 * index);
}

float CompiledFileView::Constant(size_t index) const {
  return FloatFromBits(ConstantBits(index));
}

CompiledInstruction CompiledFileView::Instruction(size_t index) const {
  const uint8_t* at = bytes.data() + InstructionOffset(index);
  return {at[0], at[1], at[2], at[3]};
}

}  // namespace vetrasc
