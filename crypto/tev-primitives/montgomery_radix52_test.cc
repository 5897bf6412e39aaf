// The radix-2^52 accumulator's normalisation against a big-number reference,
// on crafted lanes whose carries ripple through runs of all-ones digits (the
// case random operands of the exponentiation practically never reach).
#include "crypto/tev-primitives/montgomery_radix52.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/tev-primitives/bignum_test_util.h"

namespace tev_primitives::arithmetic::montgomery::radix52 {
namespace {

using namespace tev_primitives::testing;

constexpr Limb kDigit = Limb{1} << 52;
constexpr Limb kAllOnes = kDigit - 1;

// The digits of sum(lanes[j] * 2^(52 j)) computed with OpenSSL.
std::vector<Limb> reference_digits(const std::vector<Limb>& lanes) {
  Bn sum = new_bn();
  for (std::size_t j = lanes.size(); j-- > 0;) {
    BN_lshift(sum.get(), sum.get(), 52);
    BN_add_word(sum.get(), lanes[j]);
  }
  std::vector<Limb> digits(lanes.size());
  for (std::size_t j = 0; j < lanes.size(); ++j) {
    Bn d = new_bn();
    BN_rshift(d.get(), sum.get(), static_cast<int>(52 * j));
    BN_mask_bits(d.get(), 52);
    digits[j] = BN_get_word(d.get());
  }
  return digits;
}

struct Lanes {
  alignas(64) Limb v[lanes_for(32)] = {};
};

TEST(Radix52Normalisation, MatchesTheReferenceOnRipplesAndBounds) {
  if (!available()) GTEST_SKIP() << "no AVX-512 IFMA";
  std::mt19937_64 rng(52);
  for (std::size_t n : {std::size_t{16}, std::size_t{32}}) {
    const std::size_t digits = digits_for(n);
    const std::size_t lanes = lanes_for(n);
    std::vector<std::pair<std::string, std::vector<Limb>>> cases;
    auto blank = [&] { return std::vector<Limb>(lanes, 0); };
    {
      // Lane 1 reaches 2^52 after the first pass; lanes 2..9 are all ones and
      // take its carry across the first register boundary.
      std::vector<Limb> l = blank();
      l[0] = 3 * kDigit + 7;
      l[1] = kDigit - 3;
      for (std::size_t j = 2; j < 10; ++j) l[j] = kAllOnes;
      l[10] = 5;
      cases.emplace_back("ripple over eight lanes", l);
    }
    {
      // A carry that ripples up to the top digit but not past it.
      std::vector<Limb> l = blank();
      l[0] = kDigit;
      for (std::size_t j = 1; j + 1 < digits; ++j) l[j] = kAllOnes;
      cases.emplace_back("ripple to the top digit", l);
    }
    {
      // Several separate ripples, one ending exactly at a register boundary.
      std::vector<Limb> l = blank();
      l[0] = 2 * kDigit;
      l[1] = kAllOnes - 1;
      l[2] = kAllOnes;
      l[5] = kDigit + 1;
      l[6] = kAllOnes;
      l[7] = kAllOnes;
      l[12] = (Limb{1} << 59) + kAllOnes;
      l[13] = kAllOnes - ((Limb{1} << 7) - 1);
      l[14] = kAllOnes;
      cases.emplace_back("separate ripples", l);
    }
    {
      // Every lane at the largest value the product leaves (below 2^60).
      std::vector<Limb> l = blank();
      for (std::size_t j = 0; j + 2 < digits; ++j) l[j] = (Limb{1} << 60) - 1;
      cases.emplace_back("largest lanes", l);
    }
    for (int r = 0; r < 50; ++r) {
      std::vector<Limb> l = blank();
      for (std::size_t j = 0; j + 2 < digits; ++j) {
        // Mostly all-ones digits with small carries, so that ripples occur.
        const Limb pick = rng() % 4;
        l[j] = pick == 0 ? kAllOnes : pick == 1 ? kDigit + (rng() % 4) : rng() >> 4;
      }
      cases.emplace_back("random " + std::to_string(r), l);
    }
    for (const auto& [name, l] : cases) {
      Lanes buffer;
      for (std::size_t j = 0; j < lanes; ++j) buffer.v[j] = l[j];
      normalise_for_testing(buffer.v, n);
      EXPECT_EQ(std::vector<Limb>(buffer.v, buffer.v + lanes), reference_digits(l)) << name << " n=" << n;
    }
  }
}

}  // namespace
}  // namespace tev_primitives::arithmetic::montgomery::radix52
