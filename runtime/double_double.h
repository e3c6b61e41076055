// Error-free transformations on doubles: a sum or a product as the rounded
// result plus the exact rounding error, from + - * alone (Dekker's product,
// with Veltkamp's split in place of a fused multiply-add, which not every
// target has). Exact as long as nothing overflows or underflows, which the
// trigonometric functions' values, between 2^-600 and 2^40, never do.
//
// Only the runtime's sources include this header: they build with
// -ffp-contract=off, without which a compiler could fuse a*b - p and lose
// the very error these functions compute.
#ifndef VETRASC_RUNTIME_DOUBLE_DOUBLE_H_
#define VETRASC_RUNTIME_DOUBLE_DOUBLE_H_

namespace vetrasc {

/// The unevaluated sum hi + lo.
struct DoubleDouble {
  double hi;
  double lo;
};

/// a + b as hi + lo exactly, where |a| >= |b| or a is 0.
inline DoubleDouble FastTwoSum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

/// a as hi + lo, each with at most 26 significant bits.
inline DoubleDouble Split(double a) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double scaled = kSplitter * a;
  const double hi = scaled - (scaled - a);
  return {hi, a - hi};
}

/// a * b as hi + lo exactly.
inline DoubleDouble TwoProduct(double a, double b) {
  const double product = a * b;
  const DoubleDouble x = Split(a);
  const DoubleDouble y = Split(b);
  const double error = ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
  return {product, error};
}

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_DOUBLE_DOUBLE_H_
