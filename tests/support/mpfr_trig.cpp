#include "tests/support/mpfr_trig.h"

#include <mpfr.h>

namespace vetrasc {
namespace {

// A float's exponent range in MPFR's terms (x = m·2^e with 1/2 <= m < 1):
// the smallest subnormal is 2^-149 = 1/2·2^-148.
constexpr mpfr_exp_t kFloatMinExponent = -148;
constexpr mpfr_exp_t kFloatMaxExponent = 128;

// The calling thread's exponent range set to a float's while it lives.
class FloatExponentRange {
 public:
  FloatExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(kFloatMinExponent);
    mpfr_set_emax(kFloatMaxExponent);
  }
  ~FloatExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  FloatExponentRange(const FloatExponentRange&) = delete;
  FloatExponentRange& operator=(const FloatExponentRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

int Apply(TrigFunction function, mpfr_t result, const mpfr_t x) {
  switch (function) {
    case TrigFunction::kSin:
      return mpfr_sin(result, x, MPFR_RNDN);
    case TrigFunction::kCos:
      return mpfr_cos(result, x, MPFR_RNDN);
    case TrigFunction::kTan:
      break;
  }
  return mpfr_tan(result, x, MPFR_RNDN);
}

}  // namespace

float MpfrTrig(TrigFunction function, float x) {
  const FloatExponentRange range;
  mpfr_t input;
  mpfr_t result;
  mpfr_init2(input, 24);
  mpfr_init2(result, 24);
  mpfr_set_flt(input, x, MPFR_RNDN);
  // The ternary value tells subnormalize which way the first rounding went.
  mpfr_subnormalize(result, Apply(function, result, input), MPFR_RNDN);
  const float value = mpfr_get_flt(result, MPFR_RNDN);
  mpfr_clear(input);
  mpfr_clear(result);
  return value;
}

}  // namespace vetrasc
