// How the script's names resolve: the built-in variables, the matrix names
// and the functions. The parser and the language server share these, so an
// editor shows every name exactly as the compiler reads it.
#ifndef VETRASC_VOCABULARY_NAME_LOOKUP_H_
#define VETRASC_VOCABULARY_NAME_LOOKUP_H_

#include <cstdint>

#include "vocabulary/registers.h"

namespace vetrasc {

/// The register of a built-in variable named `name` in any case.
bool LookupBuiltinRegister(const char* name, uint8_t& reg);
/// True for every name that begins with "Mat" in any case: a matrix name,
/// whatever follows, so no parameter or function is ever looked up for it.
bool IsMatrixName(const char* name);
/// The digits right after "Mat" as row * 10 + column, read as a 32-bit number
/// that wraps around; 0 when none follow. Anything after them is ignored.
uint32_t MatrixIndex(const char* name);
/// The register of matrix index `index`; false when its row or its column is
/// past the matrix.
bool MatrixRegister(uint32_t index, uint8_t& reg);
/// The number of the function named `name` in any case.
bool LookupFunction(const char* name, uint8_t& number);

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_NAME_LOOKUP_H_
