// Reading a compiled script file field by field, never past its end.
#include "format/compiled_file_reader.h"

#include <cstring>

#include "format/compiled_format.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

using std::to_string;

class Reader {
 public:
  Reader(std::span<const uint8_t> fileBytes, CompiledFile& into) : bytes(fileBytes), file(into) {}

  bool Run() {
    file = CompiledFile{};
    file.size = bytes.size();
    return ReadSize() && ReadVersion() && ReadParams() && ReadSources() && ReadConstants() &&
           ReadCode();
  }
  const FileProblem& Problem() const { return problem; }

 private:
  bool Stop(size_t at, const std::string& reason) {
    problem = {reason, at};
    return false;
  }
  bool Stop(const std::string& reason) { return Stop(offset, reason); }

  size_t Left() const { return bytes.size() - offset; }

  bool ReadU8(std::optional<uint8_t>& value, const char* field) {
    if (Left() < 1) return Stop(std::string("file ends inside the ") + field);
    value = bytes[offset++];
    return true;
  }
  bool ReadU16(std::optional<uint16_t>& value, const char* field) {
    if (Left() < 2) return Stop(std::string("file ends inside the ") + field);
    value = static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    offset += 2;
    return true;
  }
  bool ReadU32(std::optional<uint32_t>& value, const char* field) {
    if (Left() < 4) return Stop(std::string("file ends inside the ") + field);
    value = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
            static_cast<uint32_t>(bytes[offset + 2]) << 16 |
            static_cast<uint32_t>(bytes[offset + 3]) << 24;
    offset += 4;
    return true;
  }

  bool ReadSize() {
    if (bytes.size() <= kMaxBytecodeSize) return true;
    return Stop(kMaxBytecodeSize, "file of " + to_string(bytes.size()) + " bytes exceeds " +
                                      to_string(kMaxBytecodeSize));
  }

  bool ReadVersion() {
    if (!ReadU16(file.version, "version")) return false;
    // Another version may lay out everything after this field differently.
    if (*file.version != kFormatVersion) {
      return Stop(
          0, "version " + to_string(*file.version) + ", expected " + to_string(kFormatVersion));
    }
    return true;
  }

  bool ReadParams() {
    if (!ReadU32(file.paramBlockSize, "parameter block size") ||
        !ReadU8(file.paramCount, "parameter count")) {
      return false;
    }
    if (*file.paramCount > kMaxParams) {
      return Stop(kParamCountOffset,
                  to_string(*file.paramCount) + " parameters, more than " + to_string(kMaxParams));
    }
    while (file.params.size() < *file.paramCount) {
      if (!ReadName()) return false;
    }
    const size_t taken = offset - kParamCountOffset;
    if (*file.paramBlockSize != taken) {
      return Stop(kParamBlockSizeOffset, "parameter block size " + to_string(*file.paramBlockSize) +
                                             ", the names take " + to_string(taken));
    }
    return true;
  }

  bool ReadName() {
    const void* nul = std::memchr(bytes.data() + offset, '\0', Left());
    if (nul == nullptr) return Stop("parameter name without a NUL");
    const auto* first = reinterpret_cast<const char*>(bytes.data() + offset);
    const size_t length = static_cast<size_t>(static_cast<const char*>(nul) - first);
    file.params.push_back({std::string(first, length), offset});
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
      return Stop(countOffset, to_string(*file.constantCount) + " constants, more than " +
                                   to_string(kMaxConstants));
    }
    file.constantsOffset = offset;
    for (uint32_t i = 0; i < *file.constantCount; ++i) {
      std::optional<uint32_t> image;
      if (!ReadU32(image, "constant pool")) return false;
      file.constantBits.push_back(*image);
    }
    return true;
  }

  bool ReadCode() {
    const size_t sizeOffset = offset;
    if (!ReadU32(file.codeSize, "code size")) return false;
    const uint32_t codeSize = *file.codeSize;
    if (codeSize % kInstructionSize != 0) {
      return Stop(sizeOffset, "code size " + to_string(codeSize) + " is no multiple of " +
                                  to_string(kInstructionSize));
    }
    file.codeOffset = offset;
    // Whole instructions up to the stated size or the end, whichever is first.
    const size_t readable = codeSize < Left() ? codeSize : Left();
    for (size_t at = 0; at + kInstructionSize <= readable; at += kInstructionSize) {
      const uint8_t* instruction = bytes.data() + offset + at;
      file.code.push_back({instruction[0], instruction[1], instruction[2], instruction[3]});
    }
    if (codeSize != Left()) {
      return Stop(sizeOffset, "code size " + to_string(codeSize) + ", but " + to_string(Left()) +
                                  " bytes follow");
    }
    offset += codeSize;
    return true;
  }

  std::span<const uint8_t> bytes;
  CompiledFile& file;
  size_t offset = 0;
  FileProblem problem;
};

}  // namespace

float CompiledFile::Constant(size_t index) const {
  return FloatFromBits(constantBits[index]);
}

bool ReadCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem) {
  Reader reader(bytes, file);
  if (reader.Run()) return true;
  if (problem != nullptr) *problem = reader.Problem();
  return false;
}

}  // namespace vetrasc
