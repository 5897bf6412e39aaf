/*
 * Unsigned integers of arbitrary size, with arithmetic, comparison and conversion to double and
 * decimal text. A value is a vector of 32-bit limbs, lowest first, whose top limb is never zero,
 * so zero itself is the empty vector. Comparison and bit length depend on that form, and
 * operations that can leave zero limbs on top trim them before returning. Limb products and
 * carries are worked out in 64 bits.
 */
#include "foundation/tev-passwords/big_uint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tev_passwords {

// 2^32 becomes the limbs {0, 1}; zero skips the loop and stays empty.
BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::uint64_t BigUint::bit_length() const {
  if (limbs_.empty()) return 0;
  // For the limbs {0, 1} this is 32 + 1 = 33 bits.
  return (limbs_.size() - 1) * 32 + static_cast<std::uint64_t>(std::bit_width(limbs_.back()));
}

std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
  // More limbs means a larger value only because the top limb is never zero; equal sizes are
  // decided by the highest limb that differs.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  return std::strong_ordering::equal;
}

BigUint& BigUint::operator+=(const BigUint& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t sum = carry + limbs_[i] + (i < other.limbs_.size() ? other.limbs_[i] : 0);
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
    // Once the shorter operand is used up and no carry is left, the remaining limbs cannot change.
    if (carry == 0 && i >= other.limbs_.size()) break;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  return *this;
}

// Saturates at zero: 3 - 5 gives 0, not a wrapped value.
BigUint& BigUint::operator-=(const BigUint& other) {
  if (*this < other) {
    limbs_.clear();
    return *this;
  }
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t diff = static_cast<std::int64_t>(limbs_[i]) - borrow -
                        static_cast<std::int64_t>(i < other.limbs_.size() ? other.limbs_[i] : 0);
    borrow = diff < 0 ? 1 : 0;
    // Borrows 2^32 from the next limb. For {0, 1} - {1} the low limb becomes 4294967295, the high
    // limb drops to 0, and trim removes it.
    if (diff < 0) diff += std::int64_t{1} << 32;
    limbs_[i] = static_cast<std::uint32_t>(diff);
    if (borrow == 0 && i >= other.limbs_.size()) break;
  }
  trim();
  return *this;
}

BigUint BigUint::operator*(const BigUint& other) const {
  BigUint out;
  if (is_zero() || other.is_zero()) return out;
  out.limbs_.assign(limbs_.size() + other.limbs_.size(), 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t a = limbs_[i];
    for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      const std::uint64_t t = a * other.limbs_[j] + out.limbs_[i + j] + carry;
      out.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    std::size_t k = i + other.limbs_.size();
    while (carry != 0) {
      const std::uint64_t t = static_cast<std::uint64_t>(out.limbs_[k]) + carry;
      out.limbs_[k] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
      ++k;
    }
  }
  out.trim();
  return out;
}

// Square and multiply: exponent 20 is binary 10100, so the result is base^4 * base^16. Exponent
// zero gives 1 for every base.
BigUint BigUint::pow(std::uint64_t base, std::uint64_t exponent) {
  BigUint result(1);
  BigUint square(base);
  while (exponent != 0) {
    if (exponent & 1) result = result * square;
    exponent >>= 1;
    // Skips the squaring after the last bit, which would be the largest multiplication and go
    // unused.
    if (exponent != 0) square = square * square;
  }
  return result;
}

double BigUint::to_double() const {
  const std::uint64_t bits = bit_length();
  if (bits == 0) return 0.0;
  // Values of 2^1024 and above exceed the range of a double.
  if (bits > 1024) return std::numeric_limits<double>::infinity();
  if (bits <= 64) {
    std::uint64_t v = limbs_[0];
    if (limbs_.size() > 1) v |= static_cast<std::uint64_t>(limbs_[1]) << 32;
    return static_cast<double>(v);
  }
  // The top 64 bits, with every lower bit folded into the last one so that
  // the conversion rounds as the exact value would.
  const std::uint64_t shift = bits - 64;
  std::uint64_t top = 0;
  for (std::uint64_t b = 0; b < 64; ++b) {
    const std::uint64_t at = shift + b;
    if ((limbs_[at / 32] >> (at % 32)) & 1u) top |= std::uint64_t{1} << b;
  }
  // A double keeps 53 bits, so 11 of the top 64 are rounded away. If those sit exactly halfway, a
  // set bit further down must push the value up instead of to even. For a shift of 40, limb 0 and
  // the low 8 bits of limb 1 are examined.
  bool sticky = false;
  for (std::uint64_t i = 0; i < shift / 32 && !sticky; ++i) sticky = limbs_[i] != 0;
  if (!sticky && shift % 32 != 0) sticky = (limbs_[shift / 32] & ((1u << (shift % 32)) - 1)) != 0;
  if (sticky) top |= 1;
  return std::ldexp(static_cast<double>(top), static_cast<int>(shift));
}

// Divides in place and returns the remainder; the divisor must not be zero. The remainder carried
// down is below the divisor, so each quotient fits in one limb.
std::uint32_t BigUint::div_small(std::uint32_t divisor) {
  std::uint64_t rem = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const std::uint64_t cur = (rem << 32) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(cur / divisor);
    rem = cur % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(rem);
}

std::string BigUint::to_decimal() const {
  if (is_zero()) return "0";
  BigUint n = *this;
  std::string out;
  while (!n.is_zero()) {
    // Takes nine digits at a time, lowest first. Lower chunks keep their zeros: 1000000007 yields
    // chunk 7, padded to nine digits, then chunk 1, where the early break prevents leading zeros.
    std::uint32_t chunk = n.div_small(1000000000u);
    for (int i = 0; i < 9; ++i) {
      out.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
      if (n.is_zero() && chunk == 0) break;
    }
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace tev_passwords
