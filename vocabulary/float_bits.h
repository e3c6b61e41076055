// A float's or a double's bits and back. std::bit_cast would do, but the libc++ that
// emscripten ships (13) lacks it.
#ifndef VETRASC_VOCABULARY_FLOAT_BITS_H_
#define VETRASC_VOCABULARY_FLOAT_BITS_H_

#include <cstdint>
#include <cstring>

namespace vetrasc {

static_assert(sizeof(float) == sizeof(uint32_t));
static_assert(sizeof(double) == sizeof(uint64_t));

inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline uint64_t DoubleBits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double DoubleFromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_FLOAT_BITS_H_
