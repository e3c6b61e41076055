/*
 * Exact arithmetic on non-negative integers held as 32-bit limbs, least significant first, with
 * size_ counting those in use. Operations work in place, with 64-bit intermediates for carries.
 * Division, shifts and subtraction finish with Trim, because BitLength and the comparison rely on
 * a nonzero top limb; zero has size_ 0.
 */
#include "vocabulary/big_unsigned.h"

#include <algorithm>
#include <bit>

namespace vetrasc {

BigUnsigned::BigUnsigned(uint64_t value) {
  limbs_[0] = static_cast<uint32_t>(value);
  limbs_[1] = static_cast<uint32_t>(value >> 32);
  size_ = 2;
  Trim();
}

void BigUnsigned::MultiplyAdd(uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (size_t i = 0; i < size_; ++i) {
    // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
    carry += static_cast<uint64_t>(limbs_[i]) * factor;
    limbs_[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  // For zero the loop does nothing, and a nonzero addend becomes the first limb.
  if (carry != 0) limbs_[size_++] = static_cast<uint32_t>(carry);
}

// Multiplies by the largest power that fits a limb while it can, then by the
// rest.
void BigUnsigned::MultiplyByPower(uint32_t base, uint32_t largestPower, uint32_t powersInLargest,
                                  uint64_t exponent) {
  for (; exponent >= powersInLargest; exponent -= powersInLargest) MultiplyAdd(largestPower, 0);
  // Fewer than powersInLargest factors remain, so rest fits a limb: 10^20 takes two rounds of
  // 10^9, then 100.
  uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= base;
  MultiplyAdd(rest, 0);
}

void BigUnsigned::MultiplyByPowerOfTen(uint64_t exponent) {
  MultiplyByPower(10, 1'000'000'000, 9, exponent);
}

void BigUnsigned::MultiplyByPowerOfFive(uint64_t exponent) {
  MultiplyByPower(5, 1'220'703'125, 13, exponent);
}

uint32_t BigUnsigned::DivideSmall(uint32_t divisor) {
  uint64_t remainder = 0;
  for (size_t i = size_; i-- > 0;) {
    // The remainder is below the divisor, so each quotient fits 32 bits.
    const uint64_t dividend = (remainder << 32) | limbs_[i];
    limbs_[i] = static_cast<uint32_t>(dividend / divisor);
    remainder = dividend % divisor;
  }
  Trim();
  return static_cast<uint32_t>(remainder);
}

void BigUnsigned::ShiftLeft(size_t bits) {
  if (size_ == 0) return;
  const size_t limbShift = bits / 32;
  const unsigned bitShift = bits % 32;
  // Working down from the top, each limb is read before anything is written
  // over it.
  limbs_[size_ + limbShift] = 0;
  for (size_t i = size_; i-- > 0;) {
    const uint64_t wide = static_cast<uint64_t>(limbs_[i]) << bitShift;
    limbs_[i + limbShift + 1] |= static_cast<uint32_t>(wide >> 32);
    limbs_[i + limbShift] = static_cast<uint32_t>(wide);
  }
  // The loop wrote only from limbShift up; the limbs below still hold old values.
  std::fill_n(limbs_.begin(), limbShift, 0);
  size_ += limbShift + 1;
  Trim();
}

void BigUnsigned::ShiftRightOne() {
  for (size_t i = 0; i < size_; ++i) {
    const uint32_t fromAbove = i + 1 < size_ ? limbs_[i + 1] << 31 : 0;
    limbs_[i] = (limbs_[i] >> 1) | fromAbove;
  }
  Trim();
}

// Requires smaller <= *this, since a borrow out of the top limb is dropped.
void BigUnsigned::Subtract(const BigUnsigned& smaller) {
  uint32_t borrow = 0;
  for (size_t i = 0; i < size_; ++i) {
    // 64 bits wide, as 0xFFFFFFFF plus a borrow is 2^32.
    const uint64_t subtrahend =
        static_cast<uint64_t>(i < smaller.size_ ? smaller.limbs_[i] : 0) + borrow;
    borrow = limbs_[i] < subtrahend ? 1 : 0;
    limbs_[i] = static_cast<uint32_t>(limbs_[i] - subtrahend);
  }
  Trim();
}

size_t BigUnsigned::BitLength() const {
  if (size_ == 0) return 0;
  // 2^32 has limbs {0, 1}: 64 - 31 = 33 bits.
  return 32 * size_ - static_cast<size_t>(std::countl_zero(limbs_[size_ - 1]));
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
  // Without zero limbs on top, more limbs means a larger value.
  if (a.size_ != b.size_) return a.size_ <=> b.size_;
  for (size_t i = a.size_; i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

void BigUnsigned::Trim() {
  while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
}

}  // namespace vetrasc
