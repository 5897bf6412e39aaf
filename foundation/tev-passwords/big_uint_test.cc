/*
 * Checks BigUint against OpenSSL's BIGNUM for powers, and against values worked out by hand for
 * borrow, carry, bit length and rounding to double. Powers are compared as decimal text, so pow
 * and to_decimal are tested together. The later tests build their large operands with pow and so
 * rely on it.
 */
#include "foundation/tev-passwords/big_uint.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace tev_passwords {
namespace {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// base^exponent in decimal, computed by OpenSSL.
std::string openssl_pow(std::uint64_t base, std::uint64_t exponent) {
  Bn b(BN_new()), e(BN_new()), r(BN_new());
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
  BN_set_word(b.get(), base);
  BN_set_word(e.get(), exponent);
  BN_exp(r.get(), b.get(), e.get(), ctx.get());
  // BN_bn2dec allocates the text itself, outside the smart pointers, so it is copied and then
  // released with OPENSSL_free.
  char* text = BN_bn2dec(r.get());
  std::string out(text);
  OPENSSL_free(text);
  return out;
}

TEST(BigUintTest, PowersMatchOpenSsl) {
  // 4294967295 and 4294967296 lie on either side of the 32-bit limb limit, and
  // 18446744073709551615 is the largest base the parameter can hold.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 0}, {0, 5}, {1, 1000}, {2, 64}, {2, 100}, {10, 30}, {61, 20}, {95, 100},
      {4294967295u, 7}, {4294967296u, 3}, {18446744073709551615u, 5}, {256, 300}, {7, 1024},
  };
  for (const auto& [base, exponent] : cases)
    EXPECT_EQ(BigUint::pow(base, exponent).to_decimal(), openssl_pow(base, exponent)) << base << "^" << exponent;
}

TEST(BigUintTest, AddSubtractCarryAcrossLimbs) {
  // 2^96 is a 1 above three zero limbs, so taking 1 away borrows through all of them and empties
  // the top limb; adding 1 carries back up.
  BigUint a = BigUint::pow(2, 96);
  a -= BigUint(1);
  EXPECT_EQ(a.to_decimal(), "79228162514264337593543950335");
  a += BigUint(1);
  EXPECT_EQ(a, BigUint::pow(2, 96));
  BigUint small(5);
  small -= BigUint(6);  // below zero gives zero
  EXPECT_TRUE(small.is_zero());
  EXPECT_LT(BigUint(3), BigUint::pow(2, 40));
}

TEST(BigUintTest, BitLength) {
  EXPECT_EQ(BigUint().bit_length(), 0u);
  EXPECT_EQ(BigUint(1).bit_length(), 1u);
  EXPECT_EQ(BigUint::pow(2, 1023).bit_length(), 1024u);
  BigUint just_below = BigUint::pow(2, 1024);
  just_below -= BigUint(1);
  EXPECT_EQ(just_below.bit_length(), 1024u);
}

TEST(BigUintTest, ToDoubleRoundsAndOverflows) {
  EXPECT_EQ(BigUint().to_double(), 0.0);
  EXPECT_EQ(BigUint::pow(61, 20).to_double(), std::pow(61.0, 20));
  EXPECT_EQ(BigUint::pow(2, 1023).to_double(), std::ldexp(1.0, 1023));
  // 2^60 + 2^7 + 1 is nearer to 2^60 + 2^8 than to 2^60: the low bits count.
  BigUint odd = BigUint::pow(2, 60);
  odd += BigUint(129);
  EXPECT_EQ(odd.to_double(), std::ldexp(1.0, 60) + 256.0);
  BigUint wide = BigUint::pow(2, 200);
  // Doubles from 2^200 up to 2^201 are 2^148 apart.
  wide += BigUint::pow(2, 147);  // exactly half an ulp: rounds to even
  EXPECT_EQ(wide.to_double(), std::ldexp(1.0, 200));
  wide += BigUint(1);  // a bit above half
  EXPECT_EQ(wide.to_double(), std::ldexp(1.0, 200) + std::ldexp(1.0, 148));
  EXPECT_EQ(BigUint::pow(2, 1024).to_double(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tev_passwords
