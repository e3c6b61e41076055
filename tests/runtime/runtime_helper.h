// Shared by the runtime's tests: scripts compiled and loaded in one call, and
// floats shown by their bits, which is how results are compared.
#ifndef VETRASC_TESTS_RUNTIME_RUNTIME_HELPER_H_
#define VETRASC_TESTS_RUNTIME_RUNTIME_HELPER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "vetrasc/runtime.h"

namespace vetrasc {

/// The quiet NaN every NaN leaving the evaluator is.
constexpr uint32_t kQuietNan = 0x7fc00000;

/// Compiles `script` and loads it; a script that fails either fails the test
/// and gives the empty program.
Program LoadScript(std::string_view script);

/// "0x3f800000 (1)": a float's bits and its value, for comparisons that show both.
std::string Bits(float value);
std::string Bits(uint32_t bits);

/// The inputs with `time` and the first parameters set.
Inputs At(float time, float a = 0, float b = 0);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_RUNTIME_RUNTIME_HELPER_H_
