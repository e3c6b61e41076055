// An unsigned integer of fixed capacity with the few operations exact decimal
// and binary conversion need. It allocates nothing, so a conversion cannot
// fail for lack of memory.
#ifndef VETRASC_VOCABULARY_BIG_UNSIGNED_H_
#define VETRASC_VOCABULARY_BIG_UNSIGNED_H_

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

namespace vetrasc {

class BigUnsigned {
 public:
  // 4096 bits: the largest value number_text.cpp builds stays below 2^3800.
  static constexpr size_t kMaxBits = 4096;

  explicit BigUnsigned(uint64_t value = 0);

  /// *this = *this * factor + addend.
  void MultiplyAdd(uint32_t factor, uint32_t addend);
  /// *this = *this * 10^exponent.
  void MultiplyByPowerOfTen(uint64_t exponent);
  /// *this = *this * 5^exponent.
  void MultiplyByPowerOfFive(uint64_t exponent);
  /// *this = *this / divisor; returns the remainder. `divisor` is not 0.
  uint32_t DivideSmall(uint32_t divisor);
  void ShiftLeft(size_t bits);
  void ShiftRightOne();
  /// *this -= smaller, where smaller <= *this.
  void Subtract(const BigUnsigned& smaller);

  size_t BitLength() const;
  bool IsZero() const { return size_ == 0; }

  friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }

 private:
  static constexpr size_t kMaxLimbs = kMaxBits / 32;

  void MultiplyByPower(uint32_t base, uint32_t largestPower, uint32_t powersInLargest,
                       uint64_t exponent);
  void Trim();

  std::array<uint32_t, kMaxLimbs> limbs_{};  // least significant first
  size_t size_ = 0;                          // limbs in use; the top one is not 0
};

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_BIG_UNSIGNED_H_
