#include "vocabulary/name_lookup.h"

#include <algorithm>

#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"

namespace vetrasc {

bool LookupBuiltinRegister(std::string_view name, uint8_t& reg) {
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    if (EqualsIgnoreCase(name, builtin.name)) {
      reg = builtin.reg;
      return true;
    }
  }
  return false;
}

bool IsMatrixName(std::string_view name) {
  return StartsWithIgnoreCase(name, kMatrixPrefix);
}

uint32_t MatrixIndex(std::string_view name) {
  uint32_t index = 0;
  for (size_t at = sizeof kMatrixPrefix - 1;
       at < name.size() && IsDigit(static_cast<unsigned char>(name[at])); ++at) {
    index = index * 10 + static_cast<uint32_t>(name[at] - '0');
  }
  return index;
}

bool MatrixRegister(uint32_t index, uint8_t& reg) {
  const uint32_t row = index / 10;
  const uint32_t column = index % 10;
  if (row >= kMatrixRows || column >= kMatrixColumns) return false;
  reg = static_cast<uint8_t>(kFirstMatrixRegister + kMatrixColumns * row + column);
  return true;
}

bool LookupFunction(std::string_view name, uint8_t& number) {
  for (uint8_t i = 0; i < kFunctionCount; ++i) {
    if (EqualsIgnoreCase(name, kFunctionNames[i])) {
      number = i;
      return true;
    }
  }
  return false;
}

// Built-in names come first: a parameter named like one is never reached.
NameMeaning ResolveName(std::string_view name, std::span<const std::string_view> parameters) {
  NameMeaning meaning;
  if (LookupBuiltinRegister(name, meaning.reg)) {
    meaning.kind = NameKind::Builtin;
  } else if (IsMatrixName(name)) {
    meaning.kind = MatrixRegister(MatrixIndex(name), meaning.reg) ? NameKind::Matrix
                                                                   : NameKind::BadMatrix;
  } else if (const auto found = std::find(parameters.begin(), parameters.end(), name);
             found != parameters.end()) {
    meaning.kind = NameKind::Parameter;
    meaning.reg = static_cast<uint8_t>(kFirstParamRegister + (found - parameters.begin()));
  } else if (LookupFunction(name, meaning.function)) {
    meaning.kind = NameKind::Function;
  }
  return meaning;
}

}  // namespace vetrasc
