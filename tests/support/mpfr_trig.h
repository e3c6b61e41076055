// The reference for the evaluator's sine, cosine and tangent: MPFR's
// correctly rounded values, rounded straight to a float's 24 bits and
// exponent range, subnormals included.
#ifndef VETRASC_TESTS_SUPPORT_MPFR_TRIG_H_
#define VETRASC_TESTS_SUPPORT_MPFR_TRIG_H_

#include "runtime/rounded_trig.h"

namespace vetrasc {

/// f(x) rounded to nearest, ties to even, for a finite x.
float MpfrTrig(TrigFunction function, float x);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_MPFR_TRIG_H_
