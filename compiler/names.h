// What the names of a script body mean: the built-in registers and the
// functions. The parser resolves names through these, and so do tools that
// judge scripts, so a name means the same to both.
#ifndef VETRASC_COMPILER_NAMES_H_
#define VETRASC_COMPILER_NAMES_H_

#include <cstdint>

namespace vetrasc {

/// What a name means before the parameters are looked at.
enum class BuiltinName : uint8_t {
  None,           // no built-in: a parameter's, if any
  Register,       // a built-in register
  InvalidMatrix,  // begins with "Mat" but its digits name no matrix register
};

/// Looks `name` up among Time, Elapsed and the level offsets (without regard
/// to case), then as a matrix name: every name that begins with "Mat" is one,
/// its digits read as row * 10 + column in a wrapping 32-bit number and
/// anything after them ignored. Sets `reg` for BuiltinName::Register.
BuiltinName LookupBuiltin(const char* name, uint8_t& reg);

/// The number of the function called `name`, without regard to case.
bool LookupFunction(const char* name, uint8_t& number);

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_NAMES_H_
