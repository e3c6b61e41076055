// The built-in functions that scripts call and compiled files number.
#ifndef VETRASC_VOCABULARY_FUNCTIONS_H_
#define VETRASC_VOCABULARY_FUNCTIONS_H_

#include <cstdint>
#include <iterator>

namespace vetrasc {

// The built-in functions once, in number order: the number in byte a of
// kOpCall. Their names are matched without regard to case.
#define VETRASC_FUNCTIONS(X)      \
  X(kFunctionSin, 0, "Sin")       \
  X(kFunctionCos, 1, "Cos")       \
  X(kFunctionTan, 2, "Tan")       \
  X(kFunctionSqrSin, 3, "SqrSin") \
  X(kFunctionSqrCos, 4, "SqrCos") \
  X(kFunctionDegToRad, 5, "DegToRad")
#define VETRASC_FUNCTION_ENUMERATOR(name, number, text) name,
#define VETRASC_FUNCTION_TEXT(name, number, text) text,
#define VETRASC_FUNCTION_CHECK_NUMBER(name, number, text) static_assert((name) == (number));

enum Function : uint8_t { VETRASC_FUNCTIONS(VETRASC_FUNCTION_ENUMERATOR) };
/// Indexed by Function.
inline constexpr const char* kFunctionNames[] = {VETRASC_FUNCTIONS(VETRASC_FUNCTION_TEXT)};
constexpr uint8_t kFunctionCount = std::size(kFunctionNames);
VETRASC_FUNCTIONS(VETRASC_FUNCTION_CHECK_NUMBER)

#undef VETRASC_FUNCTION_CHECK_NUMBER
#undef VETRASC_FUNCTION_TEXT
#undef VETRASC_FUNCTION_ENUMERATOR

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_FUNCTIONS_H_
