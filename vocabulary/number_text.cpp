#include "vocabulary/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vocabulary/ascii.h"
#include "vocabulary/big_unsigned.h"
#include "vocabulary/float_bits.h"

// The library's floating-point from_chars and to_chars, where it has both.
// libc++ 14 has to_chars but not from_chars and does not define the macro.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define VETRASC_LIBRARY_FLOAT_CHARS 1
#else
#define VETRASC_LIBRARY_FLOAT_CHARS 0
#endif

namespace vetrasc {
namespace {

// A double's halfway points have at most 767 significant digits, so past this
// many the digits only tell whether the value lies above the ones kept.
constexpr size_t kMaxDigits = 768;
// A decimal value below 10^kMinOrder is nearer to 0 than to the smallest
// double; one of at least 10^kMaxOrder is past the double range.
constexpr int64_t kMinOrder = -324;
constexpr int64_t kMaxOrder = 310;
// The largest BigUnsigned a conversion builds is the divisor 10^(digits - order)
// shifted left by a double's precision, below 2^(3.33 * that power + 53).
static_assert((static_cast<int64_t>(kMaxDigits) + 1 - kMinOrder) * 3322 / 1000 + 2 * 64 <
              BigUnsigned::kMaxBits);

// A nonnegative decimal: digits x 10^exponent. The digits start with no zero
// and end with none.
struct Decimal {
  std::array<char, kMaxDigits + 1> digits{};
  size_t count = 0;
  int64_t exponent = 0;

  // value < 10^Order() <= 10 * value
  int64_t Order() const { return static_cast<int64_t>(count) + exponent; }

  void StripTrailingZeros() {
    for (; count > 0 && digits[count - 1] == '0'; --count) ++exponent;
  }

  BigUnsigned Significand() const {
    BigUnsigned value;
    for (size_t i = 0; i < count; ++i)
      value.MultiplyAdd(10, static_cast<uint32_t>(digits[i] - '0'));
    return value;
  }
};

// Gathers the digits of a literal, up to kMaxDigits of them and then one
// nonzero digit if any dropped digit was not zero.
class DecimalReader {
 public:
  void Add(char digit, bool inFraction) {
    if (decimal_.count == 0 && digit == '0') {
      if (inFraction) --decimal_.exponent;
    } else if (decimal_.count < kMaxDigits) {
      decimal_.digits[decimal_.count++] = digit;
      if (inFraction) --decimal_.exponent;
    } else {
      droppedNonzero_ = droppedNonzero_ || digit != '0';
      if (!inFraction) ++decimal_.exponent;
    }
  }

  Decimal Finish() {
    if (droppedNonzero_) {
      decimal_.digits[decimal_.count++] = '1';
      --decimal_.exponent;
    }
    decimal_.StripTrailingZeros();
    return decimal_;
  }

 private:
  Decimal decimal_;
  bool droppedNonzero_ = false;
};

// The literal's longest leading "digits[.digits]".
Decimal ReadLiteral(std::string_view text) {
  const auto isDigit = [&text](size_t i) {
    return i < text.size() && IsDigit(static_cast<unsigned char>(text[i]));
  };
  DecimalReader reader;
  size_t i = 0;
  for (; isDigit(i); ++i) reader.Add(text[i], false);
  if (i > 0 && i < text.size() && text[i] == '.') {
    for (++i; isDigit(i); ++i) reader.Add(text[i], true);
  }
  return reader.Finish();
}

// floor(log2(numerator / denominator)), both nonzero.
int64_t FloorLog2(const BigUnsigned& numerator, const BigUnsigned& denominator) {
  const int64_t guess =
      static_cast<int64_t>(numerator.BitLength()) - static_cast<int64_t>(denominator.BitLength());
  // The quotient lies in (2^(guess - 1), 2^(guess + 1)).
  BigUnsigned scaledNumerator = numerator;
  BigUnsigned scaledDenominator = denominator;
  if (guess >= 0) {
    scaledDenominator.ShiftLeft(static_cast<size_t>(guess));
  } else {
    scaledNumerator.ShiftLeft(static_cast<size_t>(-guess));
  }
  return scaledNumerator >= scaledDenominator ? guess : guess - 1;
}

// Long division whose quotient is known to be below 2^bits; leaves the
// remainder in `numerator`.
uint64_t DivideShort(BigUnsigned& numerator, const BigUnsigned& denominator, int bits) {
  uint64_t quotient = 0;
  BigUnsigned shifted = denominator;
  shifted.ShiftLeft(static_cast<size_t>(bits - 1));
  for (int bit = bits - 1; bit >= 0; --bit, shifted.ShiftRightOne()) {
    if (numerator >= shifted) {
      numerator.Subtract(shifted);
      quotient |= uint64_t{1} << bit;
    }
  }
  return quotient;
}

// Whether a quotient with this remainder rounds up, halfway to the even one.
bool RoundsUp(BigUnsigned remainder, const BigUnsigned& denominator, bool quotientIsOdd) {
  remainder.ShiftLeft(1);
  const auto order = remainder <=> denominator;
  return order > 0 || (order == 0 && quotientIsOdd);
}

// The value of `decimal` rounded to the nearest T, halfway cases to even.
template <typename T>
T NearestBinary(const Decimal& decimal) {
  constexpr int kPrecision = std::numeric_limits<T>::digits;
  // The weight of the last bit of the smallest subnormal T.
  constexpr int64_t kLowestExponent = std::numeric_limits<T>::min_exponent - kPrecision;
  static_assert(std::numeric_limits<T>::max_exponent10 < kMaxOrder &&
                std::numeric_limits<T>::min_exponent10 - std::numeric_limits<T>::digits10 >
                    kMinOrder);
  if (decimal.count == 0 || decimal.Order() < kMinOrder) return 0;
  if (decimal.Order() > kMaxOrder) return std::numeric_limits<T>::infinity();

  BigUnsigned numerator = decimal.Significand();
  BigUnsigned denominator(1);
  const uint64_t scale = static_cast<uint64_t>(std::abs(decimal.exponent));
  (decimal.exponent >= 0 ? numerator : denominator).MultiplyByPowerOfTen(scale);

  // Scale so that the quotient has kPrecision bits, fewer for a subnormal.
  const int64_t exponent =
      std::max(FloorLog2(numerator, denominator) - (kPrecision - 1), kLowestExponent);
  if (exponent < 0) {
    numerator.ShiftLeft(static_cast<size_t>(-exponent));
  } else {
    denominator.ShiftLeft(static_cast<size_t>(exponent));
  }
  uint64_t quotient = DivideShort(numerator, denominator, kPrecision);
  if (RoundsUp(numerator, denominator, (quotient & 1) != 0)) ++quotient;
  // Exact: the quotient has at most kPrecision + 1 bits. Past the range,
  // ldexp gives infinity.
  return std::ldexp(static_cast<T>(quotient), static_cast<int>(exponent));
}

// The nearest float to a double, infinity past the float range.
float ToSingle(double value) {
  // Halfway between FLT_MAX and the next power of two: from here on the
  // nearest single-precision value is infinity.
  constexpr double kSingleOverflow = 0x1.ffffffp127;
  if (value >= kSingleOverflow) return std::numeric_limits<float>::infinity();
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

// The exact value of a finite, positive float.
Decimal ExactDecimal(float value) {
  constexpr int kFractionBits = std::numeric_limits<float>::digits - 1;
  constexpr int kExponentBias = std::numeric_limits<float>::max_exponent - 1;
  const uint32_t bits = FloatBits(value);
  const uint32_t biased = bits >> kFractionBits;
  const uint32_t fraction = bits & ((uint32_t{1} << kFractionBits) - 1);
  // value = significand x 2^binaryExponent
  const uint64_t significand = biased == 0 ? fraction : fraction | (uint32_t{1} << kFractionBits);
  const int binaryExponent =
      std::max<int>(static_cast<int>(biased), 1) - kExponentBias - kFractionBits;

  // m x 2^-k = m x 5^k x 10^-k
  BigUnsigned digits(significand);
  Decimal decimal;
  if (binaryExponent >= 0) {
    digits.ShiftLeft(static_cast<size_t>(binaryExponent));
  } else {
    digits.MultiplyByPowerOfFive(static_cast<uint64_t>(-binaryExponent));
    decimal.exponent = binaryExponent;
  }
  for (; !digits.IsZero(); ++decimal.count) {
    decimal.digits[decimal.count] = static_cast<char>('0' + digits.DivideSmall(10));
  }
  std::reverse(decimal.digits.begin(), decimal.digits.begin() + decimal.count);
  decimal.StripTrailingZeros();
  return decimal;
}

// `exact` cut to its first `count` digits.
Decimal Truncated(const Decimal& exact, size_t count) {
  Decimal cut = exact;
  cut.exponent += static_cast<int64_t>(exact.count - count);
  cut.count = count;
  return cut;
}

// One more in the last digit of `decimal`.
Decimal Incremented(Decimal decimal) {
  size_t i = decimal.count;
  while (i > 0 && decimal.digits[i - 1] == '9') decimal.digits[--i] = '0';
  if (i > 0) {
    ++decimal.digits[i - 1];
  } else {  // 99..9 + 1 = 10..0
    decimal.digits[0] = '1';
    decimal.exponent += static_cast<int64_t>(decimal.count);
    decimal.count = 1;
  }
  decimal.StripTrailingZeros();
  return decimal;
}

// Whether `exact` beyond its first `count` digits is nearer to the next value
// up than to the cut, halfway cases to an even last digit.
bool NearerUp(const Decimal& exact, size_t count) {
  const char next = exact.digits[count];
  if (next != '5') return next > '5';
  const bool pastHalf = exact.count > count + 1;
  return pastHalf || (exact.digits[count - 1] - '0') % 2 != 0;
}

// The fewest significant digits that read back to the value `exact` is, and
// of those the nearest to it; `readsBack` says whether a decimal does.
template <typename ReadsBack>
Decimal ShortestDecimal(const Decimal& exact, ReadsBack readsBack) {
  for (size_t count = 1; count < exact.count; ++count) {
    Decimal down = Truncated(exact, count);
    const Decimal up = Incremented(down);
    down.StripTrailingZeros();
    const bool downReadsBack = readsBack(down);
    const bool upReadsBack = readsBack(up);
    if (downReadsBack && upReadsBack) return NearerUp(exact, count) ? up : down;
    if (downReadsBack) return down;
    if (upReadsBack) return up;
  }
  return exact;
}

std::string DigitText(const Decimal& decimal, size_t first, size_t last) {
  return std::string(decimal.digits.data() + first, decimal.digits.data() + last);
}

// Fixed notation. An integer is written exactly: of the texts of its length
// that read back, that one is the nearest.
std::string FixedText(const Decimal& shortest, const Decimal& exact) {
  if (shortest.exponent >= 0) {
    return DigitText(exact, 0, exact.count) + std::string(static_cast<size_t>(exact.exponent), '0');
  }
  const int64_t integerDigits = shortest.Order();
  if (integerDigits <= 0) {
    return "0." + std::string(static_cast<size_t>(-integerDigits), '0') +
           DigitText(shortest, 0, shortest.count);
  }
  const auto point = static_cast<size_t>(integerDigits);
  return DigitText(shortest, 0, point) + "." + DigitText(shortest, point, shortest.count);
}

// Scientific notation as printf's %e writes it: at least two exponent digits.
std::string ScientificText(const Decimal& shortest) {
  std::string text(1, shortest.digits[0]);
  if (shortest.count > 1) text += "." + DigitText(shortest, 1, shortest.count);
  const int64_t exponent = shortest.Order() - 1;
  text += exponent < 0 ? "e-" : "e+";
  const std::string magnitude = std::to_string(std::abs(exponent));
  return text + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

// A literal's value: rounded to a double first, then to a float.
float LiteralValue(const Decimal& decimal) {
  return ToSingle(NearestBinary<double>(decimal));
}

// The shortest literal past the float range: a digit and zeros.
std::string InfiniteLiteral() {
  for (size_t zeros = 0;; ++zeros) {
    for (char digit = '1'; digit <= '9'; ++digit) {
      Decimal decimal;
      decimal.digits[decimal.count++] = digit;
      decimal.exponent = static_cast<int64_t>(zeros);
      if (std::isinf(LiteralValue(decimal))) return digit + std::string(zeros, '0');
    }
  }
}

}  // namespace

float ParseLiteralExact(std::string_view text) {
  return LiteralValue(ReadLiteral(text));
}

std::string ShortestLiteral(float value) {
  if (std::isnan(value) || std::signbit(value)) return "";
  if (value == 0) return "0";
  if (std::isinf(value)) return InfiniteLiteral();
  const Decimal exact = ExactDecimal(value);
  const Decimal shortest =
      ShortestDecimal(exact, [value](const Decimal& d) { return LiteralValue(d) == value; });
  return FixedText(shortest, exact);
}

std::string FormatFloatExact(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const float magnitude = std::fabs(value);
  const Decimal exact = ExactDecimal(magnitude);
  const Decimal shortest = ShortestDecimal(
      exact, [magnitude](const Decimal& d) { return NearestBinary<float>(d) == magnitude; });
  const std::string fixed = FixedText(shortest, exact);
  const std::string scientific = ScientificText(shortest);
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

#if VETRASC_LIBRARY_FLOAT_CHARS

float ParseLiteral(std::string_view text) {
  // from_chars would also take ".5" and "-5".
  if (text.empty() || !IsDigit(static_cast<unsigned char>(text[0]))) return 0;
  double value = 0;
  const char* last = text.data() + text.size();
  if (std::from_chars(text.data(), last, value, std::chars_format::fixed).ec ==
      std::errc::result_out_of_range) {
    // Too large for a double, or too small: a value below 1 is nearer to 0.
    const auto isDigit = [](char c) { return IsDigit(static_cast<unsigned char>(c)); };
    const char* integerEnd = std::find_if_not(text.data(), last, isDigit);
    const bool belowOne = std::all_of(text.data(), integerEnd, [](char c) { return c == '0'; });
    return belowOne ? 0 : std::numeric_limits<float>::infinity();
  }
  return ToSingle(value);
}

std::string FormatFloat(float value) {
  std::array<char, 32> text;
  const std::to_chars_result result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

#else

float ParseLiteral(std::string_view text) {
  return ParseLiteralExact(text);
}

std::string FormatFloat(float value) {
  return FormatFloatExact(value);
}

#endif

}  // namespace vetrasc
