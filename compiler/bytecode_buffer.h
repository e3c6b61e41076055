// The fixed area a compiled file is assembled in.
#ifndef VETRASC_COMPILER_BYTECODE_BUFFER_H_
#define VETRASC_COMPILER_BYTECODE_BUFFER_H_

#include <cstdint>
#include <string_view>

#include "compiler/reporter.h"
#include "format/compiled_format.h"

namespace vetrasc {

/// kMaxBytecodeSize bytes and a write position. Values go in little-endian
/// byte by byte, so the file is the same on any host. A write that does not
/// fit writes nothing and reports that the script is too large; the caller
/// goes on, and the failure shows only in the reporter.
class BytecodeBuffer {
 public:
  explicit BytecodeBuffer(Reporter& diagnostics) : reporter(diagnostics) {}
  BytecodeBuffer(const BytecodeBuffer&) = delete;
  BytecodeBuffer& operator=(const BytecodeBuffer&) = delete;

  /// Empties the buffer; the bytes past the write position are never read.
  void Clear() { size = 0; }

  uint32_t BytesWritten() const { return size; }
  const uint8_t* begin() const { return bytes; }
  const uint8_t* end() const { return bytes + size; }

  /// Copies `length` bytes to `offset`, over what is there; never moves the
  /// write position.
  bool WriteAt(const void* source, uint32_t length, uint32_t offset);
  /// WriteAt the write position, which moves past the bytes only when they fit.
  bool Append(const void* source, uint32_t length);

  void AppendU8(uint8_t value) { Append(&value, 1); }
  void AppendU16(uint16_t value);
  void AppendU32(uint32_t value);
  void AppendFloat(float value);
  /// The name's characters and its NUL.
  void AppendName(std::string_view name);
  /// Patches a field whose value was known only after it was appended.
  void WriteU32At(uint32_t value, uint32_t offset);

 private:
  Reporter& reporter;
  uint32_t size = 0;
  uint8_t bytes[kMaxBytecodeSize];
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_BYTECODE_BUFFER_H_
