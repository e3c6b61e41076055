/*
 * Assembles the compiled file in a fixed array. Every append goes through Append to WriteAt, the
 * one place that checks the bounds and copies, while patches call WriteAt directly and leave the
 * write position alone.
 */
#include "compiler/bytecode_buffer.h"

#include <cstring>

#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

void StoreU32(uint32_t value, uint8_t (&bytes)[4]) {
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool BytecodeBuffer::WriteAt(const void* source, uint32_t length, uint32_t offset) {
  // The offset is tested first so that the subtraction cannot wrap, as offset + length could. The
  // limit is the capacity, not the write position.
  if (offset > kMaxBytecodeSize || length > kMaxBytecodeSize - offset) {
    return reporter.Fail(
        "Script is too large. Either reduce the script size or increase the size of the "
        "bytecode buffers.");
  }
  std::memcpy(bytes + offset, source, length);
  return true;
}

bool BytecodeBuffer::Append(const void* source, uint32_t length) {
  if (!WriteAt(source, length, size)) return false;
  size += length;
  return true;
}

void BytecodeBuffer::AppendU16(uint16_t value) {
  const uint8_t image[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Append(image, sizeof image);
}

void BytecodeBuffer::AppendU32(uint32_t value) {
  uint8_t image[4];
  StoreU32(value, image);
  Append(image, sizeof image);
}

void BytecodeBuffer::AppendFloat(float value) {
  AppendU32(FloatBits(value));
}

void BytecodeBuffer::AppendName(std::string_view name) {
  Append(name.data(), static_cast<uint32_t>(name.size()));
  AppendU8(0);
}

void BytecodeBuffer::WriteU32At(uint32_t value, uint32_t offset) {
  uint8_t image[4];
  StoreU32(value, image);
  WriteAt(image, sizeof image, offset);
}

}  // namespace vetrasc
