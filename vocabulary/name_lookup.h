// How the script's names resolve: the built-in variables, the matrix names,
// the parameters and the functions. The parser resolves every name with
// ResolveName, and the tools that explain a name call it too, so an editor
// shows every name exactly as the compiler reads it.
#ifndef VETRASC_VOCABULARY_NAME_LOOKUP_H_
#define VETRASC_VOCABULARY_NAME_LOOKUP_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "vocabulary/registers.h"

namespace vetrasc {

/// The register of a built-in variable named `name` in any case.
bool LookupBuiltinRegister(std::string_view name, uint8_t& reg);
/// True for every name that begins with "Mat" in any case: a matrix name,
/// whatever follows, so no parameter or function is ever looked up for it.
bool IsMatrixName(std::string_view name);
/// The digits right after "Mat" as row * 10 + column, read as a 32-bit number
/// that wraps around; 0 when none follow. Anything after them is ignored.
uint32_t MatrixIndex(std::string_view name);
/// The register of matrix index `index`; false when its row or its column is
/// past the matrix.
bool MatrixRegister(uint32_t index, uint8_t& reg);
/// The number of the function named `name` in any case.
bool LookupFunction(std::string_view name, uint8_t& number);

/// What a name in the statements stands for.
enum class NameKind : uint8_t {
  Unknown,    // nothing: "Invalid variable found"
  Builtin,    // a register of kBuiltinRegisters
  Matrix,     // a matrix register
  BadMatrix,  // a matrix name whose row or column is past the matrix
  Parameter,  // a declared parameter
  Function,   // a function, called with its argument in parentheses
};

struct NameMeaning {
  NameKind kind = NameKind::Unknown;
  uint8_t reg = 0;       // Builtin, Matrix, Parameter
  uint8_t function = 0;  // Function
};

/// What `name`, a token's text as the compiler keeps it, stands for in the
/// statements of a script that declares `parameters` in this order: a
/// built-in name, else any name that begins with "Mat", else a parameter
/// spelt exactly so, else a function.
NameMeaning ResolveName(std::string_view name, std::span<const std::string_view> parameters);

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_NAME_LOOKUP_H_
