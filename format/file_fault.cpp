#include "format/file_fault.h"

#include <algorithm>
#include <cstring>

namespace vetrasc {
namespace {

constexpr size_t kMaxDigits = 20;  // of a 64-bit number

// The decimal digits of `number` at the end of `digits`; where they start.
size_t Digits(uint64_t number, char (&digits)[kMaxDigits]) {
  size_t start = kMaxDigits;
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return start;
}

// Copies what fits of `piece` to out[at, size - 1); the position after it.
size_t Put(std::string_view piece, char* out, size_t at, size_t size) {
  if (at + 1 < size) std::memcpy(out + at, piece.data(), std::min(piece.size(), size - 1 - at));
  return at + piece.size();
}

}  // namespace

void FileFault::AppendText(std::string_view piece) {
  const size_t taken = std::min(piece.size(), kCapacity - length);
  std::memcpy(text + length, piece.data(), taken);
  length += taken;
}

void FileFault::AppendNumber(uint64_t number) {
  char digits[kMaxDigits];
  const size_t start = Digits(number, digits);
  AppendText({digits + start, kMaxDigits - start});
}

size_t FileFault::Describe(char* out, size_t size) const {
  char digits[kMaxDigits];
  const size_t start = Digits(offset, digits);
  size_t at = Put("offset ", out, 0, size);
  at = Put({digits + start, kMaxDigits - start}, out, at, size);
  at = Put(": ", out, at, size);
  at = Put(Reason(), out, at, size);
  if (size > 0) out[std::min(at, size - 1)] = '\0';
  return at;
}

}  // namespace vetrasc
