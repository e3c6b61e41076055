// Sine, cosine and tangent of a float, correctly rounded (to nearest, ties to
// even) for every input, with the same bits on every platform: the
// evaluator's own arithmetic, not the C library's. ±inf and NaN give the
// quiet NaN 0x7fc00000; sin(-0) and tan(-0) are -0.
#ifndef VETRASC_RUNTIME_ROUNDED_TRIG_H_
#define VETRASC_RUNTIME_ROUNDED_TRIG_H_

namespace vetrasc {

float RoundedSin(float x);
float RoundedCos(float x);
float RoundedTan(float x);

/// The three functions, for the tools that check them.
enum class TrigFunction { kSin, kCos, kTan };

/// Whether the double-precision value of `function` at the finite, nonzero x
/// lies within its error bound of the midpoint between two floats, where the
/// hard-case table gives the result. For building and checking that table.
bool NearRoundingBoundary(TrigFunction function, float x);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_ROUNDED_TRIG_H_
