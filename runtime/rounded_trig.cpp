// The common case, |x| < 2^20, first takes a quick path: Cody–Waite reduction
// and the same Taylor series in plain double (ShortApproximate, below). Its
// y is within kShortSlack ulp of the exact value; where that cannot settle
// the rounding, about one input in 2^22 (128 ulp of the 2^29 between two
// floats), the exact path that follows decides.
//
// The exact path: x = k·π/2 + r with |r| <= π/4 (half_pi_reduction.cpp), then
// sin r, cos r or their ratio by Taylor polynomials in double precision, each
// kept as an unevaluated sum hi + lo whose hi holds the leading term exactly.
// Its sum y is rounded to a float in integer arithmetic; where y lies too
// close to a rounding boundary for its error to settle the side, a table of
// hard cases, found by an exhaustive search, gives the result.
//
// The error bound, with u = 2^-53 and r within 2^-62 |r| of the true rest:
// - sin: hi = r.hi; lo = r.hi·z·S(z) + r.lo·(1 - z/2), z = r.hi². The first
//   term, at most 0.103|r|, carries about 5.2u of its size (z, two products,
//   S's rounded coefficients and its sums); r.lo's term is within 0.02u|r|
//   of r.lo·cos(r.hi); their sum rounds by 0.103u|r|. In all 0.66u|r|, and
//   |sin r| >= 0.9|r|: 0.73u.
// - cos: z = r.hi² exactly by TwoProduct, 1 - z/2 exactly as hi plus its
//   error; the rest, z²C(z) <= 0.016 and the r.lo terms, carries 0.2u
//   absolute, and |cos r| >= 0.7: 0.3u.
// - tan: the ratio of the two, normalised, adds 0.01u to the sum of their
//   errors: 1.05u.
// The Taylor series stop where the next term is below 2^-63 of the value.
// Rounding hi + lo to y adds half a unit in y's last place (ulp), and 1.05u
// of the value is below 1.05 ulp: the exact value is within 1.55 ulp of y.
// kSlack = 2 ulp is the bound the boundary test uses.
//
// The quick path's error bound, with r within 2u|r| + 2^-100 of x - k·π/2
// (below 2^-51.9 |r|, half_pi_reduction.cpp) and the series' truncation
// below 2^-63:
// - sin: r + r·z·S(z), z = r·r: the product, at most 0.103|r|, carries
//   about 12u of its size (r, z, S, two products), 1.3u|r|; r's own 2u|r|;
//   the sum rounds by u: with |sin r| >= 0.9|r|, 4.7u.
// - cos: 1 + (z²C(z) - z/2): z/2 <= 0.31 carries 5u of its size, z²C(z) <=
//   0.016 about 8u, their difference and the sum round by 0.31u and u: 3u
//   absolute, and |cos r| >= 0.7: 4.3u.
// - tan: their ratio, rounded: 10u.
// With the half ulp of rounding y to a double, 11u is below 11 ulp of y;
// kShortSlack = 64 ulp leaves a wide margin.
#include "runtime/rounded_trig.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "runtime/double_double.h"
#include "runtime/half_pi_reduction.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

constexpr uint32_t kQuietNan = 0x7fc00000;
constexpr uint32_t kSignBit = 0x80000000;
constexpr uint32_t kInfinityBits = 0x7f800000;
// Units in y's last place within which the exact value lies (see above),
// on the exact path and on the quick one.
constexpr uint64_t kSlack = 2;
constexpr uint64_t kShortSlack = 64;

// S(z) = (sin r - r)/r³ and C(z) = (cos r - 1 + z/2)/z², z = r², as Taylor
// series: ∓1/n! rounded to double (MPFR).
constexpr double kSinSeries[] = {
    -0x1.5555555555555p-3,  0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13, 0x1.71de3a556c734p-19,
    -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49,
};
constexpr double kCosSeries[] = {
    0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22,
    0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53,
};

// series[0] + z·series[1] + z²·series[2] + ..., the part after series[0]
// in Estrin's scheme: its pairs in parallel, for the latency.
double Series(const double (&series)[8], double z) {
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double tail = (series[1] + z * series[2]) + z2 * (series[3] + z * series[4]) +
                      z4 * ((series[5] + z * series[6]) + z2 * series[7]);
  return series[0] + z * tail;
}

DoubleDouble SinKernel(DoubleDouble r) {
  const double z = r.hi * r.hi;
  return {r.hi, r.hi * z * Series(kSinSeries, z) + r.lo * (1.0 - 0.5 * z)};
}

DoubleDouble CosKernel(DoubleDouble r) {
  const DoubleDouble z = TwoProduct(r.hi, r.hi);
  const DoubleDouble one = FastTwoSum(1.0, -0.5 * z.hi);
  // cos(hi + lo) - cos(hi) = -lo·sin(hi), to far below u.
  const double rLoTerm = r.hi * r.lo * (1.0 - z.hi * (1.0 / 6.0));
  const double series = z.hi * z.hi * Series(kCosSeries, z.hi);
  return {one.hi, one.lo + (series - (0.5 * z.lo + rLoTerm))};
}

DoubleDouble Normalize(DoubleDouble a) {
  return FastTwoSum(a.hi, a.lo);
}

DoubleDouble Negate(DoubleDouble a) {
  return {-a.hi, -a.lo};
}

// a/b for normalised a and b, to a few u² (Dekker's division).
DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
  const double quotient = a.hi / b.hi;
  const DoubleDouble product = TwoProduct(quotient, b.hi);
  const double remainder = ((a.hi - product.hi) - product.lo) + (a.lo - quotient * b.lo);
  return {quotient, remainder / b.hi};
}

// sin(k·π/2 + r).
DoubleDouble SinOfQuadrant(int k, DoubleDouble r) {
  const DoubleDouble value = k & 1 ? CosKernel(r) : SinKernel(r);
  return k & 2 ? Negate(value) : value;
}

// tan(k·π/2 + r).
DoubleDouble TanOfQuadrant(int k, DoubleDouble r) {
  const DoubleDouble sin = Normalize(SinKernel(r));
  const DoubleDouble cos = Normalize(CosKernel(r));
  return k & 1 ? Negate(Divide(cos, sin)) : Divide(sin, cos);
}

// f(magnitude) as hi + lo, for a finite magnitude.
DoubleDouble Approximate(TrigFunction function, float magnitude) {
  const HalfPiReduction reduction = ReduceByHalfPi(magnitude);
  switch (function) {
    case TrigFunction::kSin:
      return SinOfQuadrant(reduction.quadrant, reduction.rest);
    case TrigFunction::kCos:  // cos x = sin(x + π/2)
      return SinOfQuadrant(reduction.quadrant + 1, reduction.rest);
    case TrigFunction::kTan:
      break;
  }
  return TanOfQuadrant(reduction.quadrant, reduction.rest);
}

double ShortSin(double r) {
  const double z = r * r;
  return r + r * z * Series(kSinSeries, z);
}

double ShortCos(double r) {
  const double z = r * r;
  return 1.0 + (z * z * Series(kCosSeries, z) - 0.5 * z);
}

// sin(k·π/2 + r) in plain double.
double ShortSinOfQuadrant(int k, double r) {
  const double value = k & 1 ? ShortCos(r) : ShortSin(r);
  return k & 2 ? -value : value;
}

// f(magnitude) in plain double, for magnitude < kShortReductionLimit.
double ShortApproximate(TrigFunction function, float magnitude) {
  const ShortHalfPiReduction reduction = ReduceShortByHalfPi(magnitude);
  switch (function) {
    case TrigFunction::kSin:
      return ShortSinOfQuadrant(reduction.quadrant, reduction.rest);
    case TrigFunction::kCos:
      return ShortSinOfQuadrant(reduction.quadrant + 1, reduction.rest);
    case TrigFunction::kTan:
      break;
  }
  const double sin = ShortSin(reduction.rest);
  const double cos = ShortCos(reduction.rest);
  return reduction.quadrant & 1 ? -cos / sin : sin / cos;
}

struct Rounded {
  uint32_t bits;
  bool nearBoundary;  // within the slack of a midpoint
};

// y, with 2^-150 < |y| < 2^128, rounded to the nearest float, ties to even;
// near the boundary when within `slack` units of y's last place of a midpoint.
Rounded RoundToFloat(double y, uint64_t slack) {
  const uint64_t bits = DoubleBits(y);
  const uint32_t sign = static_cast<uint32_t>(bits >> 63) << 31;
  const int exponent = static_cast<int>(bits >> 52 & 0x7ff) - 1023 + 127;  // as a float's
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
  // A float keeps 24 of the 53 bits, fewer below its normal range.
  const int dropped = 29 + std::max(1 - exponent, 0);
  const uint64_t kept = significand >> dropped;
  const uint64_t rest = significand & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  // The implicit bit in kept adds the 1 that exponent - 1 lacks.
  uint32_t magnitude =
      static_cast<uint32_t>((static_cast<uint64_t>(std::max(exponent, 1) - 1) << 23) + kept);
  magnitude += rest > half || (rest == half && (kept & 1));
  const uint64_t distance = rest > half ? rest - half : half - rest;
  return {sign | magnitude, distance <= slack};
}

struct HardCase {
  uint32_t magnitude;  // |x|'s bits
  uint32_t result;     // f(|x|)'s bits
};

// Every magnitude whose y lies within kSlack ulp of a midpoint, with the
// correctly rounded result (trig_exhaustive --hard-cases, MPFR), by magnitude.
constexpr HardCase kSinHardCases[] = {
    {0x3ef3830f, 0x3eea6f45},  // sin(0x1.e7061ep-2) = 0x1.d4de8ap-2
    {0x4371ade3, 0x3e62da56},  // sin(0x1.e35bc6p+7) = 0x1.c5b4acp-3
    {0x45a8abb3, 0x3e51ade2},  // sin(0x1.515766p+12) = 0x1.a35bc4p-3
    {0x46199998, 0xbeb1fa5d},  // sin(0x1.33333p+13) = -0x1.63f4bap-2
    {0x4fb56937, 0xbf7ffcb7},  // sin(0x1.6ad26ep+32) = -0x1.fff96ep-1
    {0x55cafb2a, 0xbf7e7a17},  // sin(0x1.95f654p+44) = -0x1.fcf42ep-1
    {0x5dadd689, 0xbf74fc9e},  // sin(0x1.5bad12p+60) = -0x1.e9f93cp-1
    {0x5f208d82, 0x3f2c7688},  // sin(0x1.411b04p+63) = 0x1.58ed1p-1
    {0x61dfc847, 0xbf0094df},  // sin(0x1.bf908ep+68) = -0x1.0129bep-1
    {0x6446cec0, 0xbf6995bd},  // sin(0x1.8d9d8p+73) = -0x1.d32b7ap-1
    {0x653cee8f, 0x3f30df39},  // sin(0x1.79dd1ep+75) = 0x1.61be72p-1
    {0x67a9242b, 0xbf7fab81},  // sin(0x1.524856p+80) = -0x1.ff5702p-1
    {0x6d734599, 0xbf5b5135},  // sin(0x1.e68b32p+91) = -0x1.b6a26ap-1
    {0x73243f06, 0x3e943a84},  // sin(0x1.487e0cp+103) = 0x1.287508p-2
    {0x79d1f6d3, 0xbf7a88ee},  // sin(0x1.a3eda6p+116) = -0x1.f511dcp-1
    {0x7a5aacdb, 0x3eda83bb},  // sin(0x1.b559b6p+117) = 0x1.b50776p-2
    {0x7a817b08, 0x3e1b493e},  // sin(0x1.02f61p+118) = 0x1.36927cp-3
};
constexpr HardCase kCosHardCases[] = {
    {0x39800000, 0x3f800000},  // cos(0x1p-12) = 0x1p+0
    {0x3a544395, 0x3f7ffffb},  // cos(0x1.a8872ap-11) = 0x1.fffff6p-1
    {0x3c107fe6, 0x3f7ffd74},  // cos(0x1.20ffccp-7) = 0x1.fffae8p-1
    {0x424790ce, 0x3f6e4c01},  // cos(0x1.8f219cp+5) = 0x1.dc9802p-1
    {0x55e5235d, 0xbe83c11a},  // cos(0x1.ca46bap+44) = -0x1.078234p-2
    {0x5922aa80, 0x3f08aebf},  // cos(0x1.4555p+51) = 0x1.115d7ep-1
    {0x59443c0a, 0x3f425f62},  // cos(0x1.887814p+51) = 0x1.84bec4p-1
    {0x5f18b878, 0x3f7f14bb},  // cos(0x1.3170fp+63) = 0x1.fe2976p-1
    {0x6115cb11, 0x3f78142f},  // cos(0x1.2b9622p+67) = 0x1.f0285ep-1
    {0x61703976, 0x3edacc56},  // cos(0x1.e072ecp+67) = 0x1.b598acp-2
    {0x7908cd73, 0x3f798bb5},  // cos(0x1.119ae6p+115) = 0x1.f3176ap-1
    {0x7a4b1a27, 0x3f7c54da},  // cos(0x1.96344ep+117) = 0x1.f8a9b4p-1
};
constexpr HardCase kTanHardCases[] = {
    {0x408174dd, 0x3fa29b31},  // tan(0x1.02e9bap+2) = 0x1.453662p+0
    {0x453c5846, 0x3f64fa0e},  // tan(0x1.78b08cp+11) = 0x1.c9f41cp-1
    {0x575852f8, 0xbfc0e1da},  // tan(0x1.b0a5fp+47) = -0x1.81c3b4p+0
    {0x5d5873ae, 0x3ea6bfed},  // tan(0x1.b0e75cp+59) = 0x1.4d7fdap-2
    {0x5ffd33a4, 0x3fd06c8c},  // tan(0x1.fa6748p+64) = 0x1.a0d918p+0
    {0x7714b423, 0x3fe83698},  // tan(0x1.296846p+111) = 0x1.d06d3p+0
    {0x7dae7426, 0x3f4ac6db},  // tan(0x1.5ce84cp+124) = 0x1.958db6p-1
};

constexpr bool SortedByMagnitude(std::span<const HardCase> cases) {
  return std::is_sorted(cases.begin(), cases.end(), [](const HardCase& a, const HardCase& b) {
    return a.magnitude < b.magnitude;
  });
}
static_assert(SortedByMagnitude(kSinHardCases) && SortedByMagnitude(kCosHardCases) &&
              SortedByMagnitude(kTanHardCases));

std::span<const HardCase> HardCases(TrigFunction function) {
  switch (function) {
    case TrigFunction::kSin:
      return kSinHardCases;
    case TrigFunction::kCos:
      return kCosHardCases;
    case TrigFunction::kTan:
      break;
  }
  return kTanHardCases;
}

// The table's result for `magnitude`, or `rounded` where it has none.
uint32_t LookUpHardCase(TrigFunction function, uint32_t magnitude, uint32_t rounded) {
  const std::span<const HardCase> cases = HardCases(function);
  const auto found = std::lower_bound(
      cases.begin(), cases.end(), magnitude,
      [](const HardCase& hardCase, uint32_t key) { return hardCase.magnitude < key; });
  return found != cases.end() && found->magnitude == magnitude ? found->result : rounded;
}

// f(magnitude) rounded, for a finite, nonzero magnitude.
Rounded RoundedValue(TrigFunction function, uint32_t magnitude) {
  const DoubleDouble value = Approximate(function, FloatFromBits(magnitude));
  return RoundToFloat(value.hi + value.lo, kSlack);
}

// f(magnitude) correctly rounded by the exact path and the hard-case table.
uint32_t ExactResult(TrigFunction function, uint32_t magnitude) {
  const Rounded rounded = RoundedValue(function, magnitude);
  return rounded.nearBoundary ? LookUpHardCase(function, magnitude, rounded.bits) : rounded.bits;
}

float Evaluate(TrigFunction function, float x) {
  const uint32_t bits = FloatBits(x);
  const uint32_t magnitude = bits & ~kSignBit;
  if (magnitude >= kInfinityBits) return FloatFromBits(kQuietNan);
  if (magnitude == 0) return function == TrigFunction::kCos ? 1.0f : x;
  const float value = FloatFromBits(magnitude);
  const Rounded quick = value < kShortReductionLimit
                            ? RoundToFloat(ShortApproximate(function, value), kShortSlack)
                            : Rounded{0, true};
  uint32_t result = quick.nearBoundary ? ExactResult(function, magnitude) : quick.bits;
  // sin and tan are odd, cos even; rounding to nearest is symmetric.
  if (function != TrigFunction::kCos) result ^= bits & kSignBit;
  return FloatFromBits(result);
}

}  // namespace

float RoundedSin(float x) {
  return Evaluate(TrigFunction::kSin, x);
}
float RoundedCos(float x) {
  return Evaluate(TrigFunction::kCos, x);
}
float RoundedTan(float x) {
  return Evaluate(TrigFunction::kTan, x);
}

bool NearRoundingBoundary(TrigFunction function, float x) {
  return RoundedValue(function, FloatBits(x) & ~kSignBit).nearBoundary;
}

}  // namespace vetrasc
