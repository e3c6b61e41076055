// The built-in registers and the functions, by name.
#include "compiler/names.h"

#include "compiler/ascii.h"
#include "compiler/compiled_format.h"

namespace vetrasc {
namespace {

// Without digits the index stays 0, so the bare prefix means row 0, column 0. An index of 12
// splits into row 1 and column 2.
BuiltinName LookupMatrix(const char* digits, uint8_t& reg) {
  uint32_t index = 0;
  for (; IsDigit(static_cast<unsigned char>(*digits)); ++digits) {
    index = index * 10 + static_cast<uint32_t>(*digits - '0');
  }
  const uint32_t row = index / 10;
  const uint32_t column = index % 10;
  // Both bounds matter: a column past the last would spill into a later row's registers or past
  // the matrix. `reg` is not set on this path.
  if (row >= kMatrixRows || column >= kMatrixColumns) return BuiltinName::InvalidMatrix;
  reg = static_cast<uint8_t>(kFirstMatrixRegister + kMatrixColumns * row + column);
  return BuiltinName::Register;
}

}  // namespace

BuiltinName LookupBuiltin(const char* name, uint8_t& reg) {
  const unsigned char first = FoldCase(static_cast<unsigned char>(name[0]));
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    // Most names differ at the first letter; test it before the rest.
    if (first == FoldCase(static_cast<unsigned char>(builtin.name[0])) &&
        EqualsIgnoreCase(name + 1, builtin.name + 1)) {
      reg = builtin.reg;
      return BuiltinName::Register;
    }
  }
  if (StartsWithIgnoreCase(name, kMatrixPrefix)) {
    // sizeof counts the terminating NUL too, hence the - 1.
    return LookupMatrix(name + sizeof kMatrixPrefix - 1, reg);
  }
  return BuiltinName::None;
}

// The number is the name's index in kFunctionNames, so the table's order fixes it; `number` is
// untouched when nothing matches.
bool LookupFunction(const char* name, uint8_t& number) {
  for (uint8_t i = 0; i < kFunctionCount; ++i) {
    if (EqualsIgnoreCase(name, kFunctionNames[i])) {
      number = i;
      return true;
    }
  }
  return false;
}

}  // namespace vetrasc
