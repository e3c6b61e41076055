/*
 * Turns a script name into a register or function number by searching tables and computing matrix
 * positions. ResolveName tries the kinds of name in a fixed order and the first match decides.
 * Lookups that return false leave their output argument untouched, and no state is kept between
 * calls.
 */
#include "vocabulary/name_lookup.h"

#include <algorithm>

#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"

namespace vetrasc {

bool LookupBuiltinRegister(std::string_view name, uint8_t& reg) {
  if (name.empty()) return false;
  const unsigned char first = FoldCase(static_cast<unsigned char>(name[0]));
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    // Most names differ at the first letter; test it before the rest.
    if (first == FoldCase(static_cast<unsigned char>(builtin.name[0])) &&
        EqualsIgnoreCase(name, builtin.name)) {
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
  // sizeof counts the prefix's terminating zero, so the scan starts at 3, just past the prefix.
  for (size_t at = sizeof kMatrixPrefix - 1;
       at < name.size() && IsDigit(static_cast<unsigned char>(name[at])); ++at) {
    index = index * 10 + static_cast<uint32_t>(name[at] - '0');
  }
  return index;
}

bool MatrixRegister(uint32_t index, uint8_t& reg) {
  const uint32_t row = index / 10;
  const uint32_t column = index % 10;
  // "Mat23" is row 2, column 3: register 16 + 4 * 2 + 3 = 27. Without the column check, "Mat5"
  // would give 21, the register of "Mat11".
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
  uint8_t number = 0;
  if (LookupBuiltinRegister(name, number)) return {NameKind::Builtin, number};
  if (IsMatrixName(name)) {
    if (MatrixRegister(MatrixIndex(name), number)) return {NameKind::Matrix, number};
    return {NameKind::BadMatrix};
  }
  // Unlike the other lookups this one is case-sensitive, and of two equal parameters the first
  // wins.
  const auto parameter = std::find(parameters.begin(), parameters.end(), name);
  if (parameter != parameters.end()) {
    return {NameKind::Parameter,
            static_cast<uint8_t>(kFirstParamRegister + (parameter - parameters.begin()))};
  }
  // The number goes in the third field; reg stays 0.
  if (LookupFunction(name, number)) return {NameKind::Function, 0, number};
  return {};
}

}  // namespace vetrasc
