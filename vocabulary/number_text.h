// Numbers as text: the value of a script's numeric literal, the shortest
// literal of a value, and the shortest text of a float. Each gives the same
// bits and the same text with every C++ library, in every locale.
#ifndef VETRASC_VOCABULARY_NUMBER_TEXT_H_
#define VETRASC_VOCABULARY_NUMBER_TEXT_H_

#include <string>
#include <string_view>

namespace vetrasc {

/// The value of a numeric literal: the longest leading "digits[.digits]" of
/// `text` rounded to the nearest double, then to the nearest float, so that a
/// text near a halfway point between two floats rounds twice. Past the float
/// range it is infinity; a text that does not start with a digit gives 0.
float ParseLiteral(std::string_view text);

/// The shortest text that reads back to `value`, as std::to_chars writes it:
/// fixed or scientific, whichever is shorter ("0.5", "123456792", "1e+10",
/// "1.5e-05"), "inf", "-inf", "nan", "-nan".
std::string FormatFloat(float value);

/// The shortest literal that reads back to `value` through ParseLiteral, in
/// the only form literals have: digits, and for a fraction a "." and more
/// digits, with neither sign nor exponent ("0.5", "123456792",
/// "10000000000", "0.000015"). Empty for NaN and for a value with its sign
/// bit set, which no literal gives: a minus sign in a script is negation.
std::string ShortestLiteral(float value);

/// The two conversions by exact arithmetic of their own, which the two above
/// use where the C++ library lacks floating-point from_chars and to_chars
/// (libc++ 14, emscripten); declared so that every build tests them.
float ParseLiteralExact(std::string_view text);
std::string FormatFloatExact(float value);

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_NUMBER_TEXT_H_
