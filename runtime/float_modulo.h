// C's fmodf, in integer arithmetic of its own: the remainder is exact, so any
// correct fmodf gives these bits, but a C library's may not be correct in
// every corner (subnormals, signed zeros) on every platform.
#ifndef VETRASC_RUNTIME_FLOAT_MODULO_H_
#define VETRASC_RUNTIME_FLOAT_MODULO_H_

namespace vetrasc {

/// x - n·y for the integer n, toward zero, that leaves |result| < |y|,
/// exactly, with the sign of x (a zero result too). NaN when x is infinite,
/// y is 0 or either is NaN; x itself when y is infinite.
float FloatModulo(float x, float y);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_FLOAT_MODULO_H_
