// BigUint: a small arbitrary-precision unsigned integer for counting
// passwords (powers, sums, differences, bit length, conversion to double).
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_BIG_UINT_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_BIG_UINT_H_

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace tev_passwords {

class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value);

  // base^exponent (0^0 is 1).
  static BigUint pow(std::uint64_t base, std::uint64_t exponent);

  bool is_zero() const { return limbs_.empty(); }
  // Number of bits up to and including the highest set bit (0 for zero).
  std::uint64_t bit_length() const;
  // The nearest double; +infinity from 2^1024 on.
  double to_double() const;
  std::string to_decimal() const;

  BigUint& operator+=(const BigUint& other);
  // Requires *this >= other; otherwise the result is zero.
  BigUint& operator-=(const BigUint& other);
  BigUint operator*(const BigUint& other) const;

  friend bool operator==(const BigUint&, const BigUint&) = default;
  friend std::strong_ordering operator<=>(const BigUint& a, const BigUint& b);

 private:
  void trim();
  std::uint32_t div_small(std::uint32_t divisor);  // *this /= divisor, gives the remainder

  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

}  // namespace tev_passwords

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_BIG_UINT_H_
