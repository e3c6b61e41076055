#include "format/file_kind.h"

#include <algorithm>

#include "format/compiled_format.h"

namespace vetrasc {
namespace {

// Enough to see text; a script's first line is rarely shorter.
constexpr size_t kSniffedBytes = 64;

// Printable ASCII, the white space a script holds, or part of a UTF-8
// character in a comment.
bool IsTextByte(uint8_t byte) {
  return (byte >= 0x20 && byte != 0x7f) || byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

bool LooksLikeScript(const uint8_t* bytes, size_t size) {
  if (size < 2) return false;
  if ((bytes[0] | bytes[1] << 8) == kFormatVersion) return false;
  return std::all_of(bytes, bytes + std::min(size, kSniffedBytes), IsTextByte);
}

}  // namespace vetrasc
