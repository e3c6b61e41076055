// Reduction of a float argument by π/2: x = k·π/2 + r with |r| <= π/4, for
// every finite float, 3.4e38 included, and a quicker one in plain double
// for the arguments below kShortReductionLimit.
#ifndef VETRASC_RUNTIME_HALF_PI_REDUCTION_H_
#define VETRASC_RUNTIME_HALF_PI_REDUCTION_H_

#include "runtime/double_double.h"

namespace vetrasc {

struct HalfPiReduction {
  int quadrant;       // k mod 4
  DoubleDouble rest;  // r, with |lo| <= 2^-53 |hi|
};

/// Reduces the finite, non-negative `magnitude`. The rest's relative error is
/// below 2^-62 (see the .cpp file); below 0.5 it is `magnitude` itself.
HalfPiReduction ReduceByHalfPi(float magnitude);

struct ShortHalfPiReduction {
  int quadrant;  // k mod 4
  double rest;   // r
};

/// The magnitudes ReduceShortByHalfPi takes are below this, 2^20.
constexpr float kShortReductionLimit = 0x1p20f;

/// Reduces the non-negative `magnitude` < kShortReductionLimit (Cody–Waite).
/// The rest is within 2^-51.9 |r| of x - k·π/2 (see the .cpp file).
ShortHalfPiReduction ReduceShortByHalfPi(float magnitude);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_HALF_PI_REDUCTION_H_
