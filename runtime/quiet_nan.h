// The one NaN that leaves the evaluator. Platforms give different NaN bits for
// the same operation (0/0 is ffc00000 on x86-64 and in WebAssembly, 7fc00000
// on s390x), so every NaN of a matrix, a transformed vertex or a trace is
// replaced by this one.
#ifndef VETRASC_RUNTIME_QUIET_NAN_H_
#define VETRASC_RUNTIME_QUIET_NAN_H_

#include <cstdint>

#include "vocabulary/float_bits.h"

namespace vetrasc {

constexpr uint32_t kQuietNanBits = 0x7fc00000;

/// `value`, or the quiet NaN where it is any NaN.
inline float CanonicalNan(float value) {
  return value != value ? FloatFromBits(kQuietNanBits) : value;
}

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_QUIET_NAN_H_
