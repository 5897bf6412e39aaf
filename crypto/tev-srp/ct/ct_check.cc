// Runs the secret-dependent steps of the SRP exchange with their secrets
// marked undefined for valgrind's memcheck, which reports every branch or
// memory address computed from them. Released verdicts go through
// limb::declassify, pointed here at VALGRIND_MAKE_MEM_DEFINED.
//
// Usage: valgrind --error-exitcode=3 tev_srp_ct_check [--leak]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "crypto/tev-srp/exchange.h"

#include "crypto/tev-primitives/ct/ct_harness.h"

namespace {

using namespace tev_srp;
namespace limb = tev_primitives::limb;

using tev_primitives::ct_harness::check;
using tev_primitives::ct_harness::rng;

LimbVector random_limbs(std::size_t n) {
  LimbVector v(n, 0);
  for (auto& l : v) l = rng()();
  return v;
}

// A = g^a and S = base^(a + u*x) in the 4096-bit group with secret a, x and
// base: the exponent is formed and both powers are taken without a branch or
// address on them.
void exponentiation() {
  const Group group = Group::rfc5054_4096();
  LimbVector a = random_limbs(group.width());
  a.back() >>= 8;  // 511 bytes
  LimbVector x = random_limbs(kMaxNumberLimbs);
  x.back() >>= 1;  // below N
  LimbVector b = random_limbs(group.width());
  b.back() >>= 1;
  const LimbVector u = random_limbs(4);
  // Reference with public values.
  std::vector<std::uint8_t> a_be(group.byte_length());
  limb::big_endian_from_limbs(a, a_be);
  Started reference = Started::create(std::span(a_be).last(511), group);
  LimbVector expected = internal::premaster_secret(group, reference, x, b, u);

  TEV_SECRET(a_be.data(), a_be.size());
  TEV_SECRET(x.data(), x.size() * sizeof(Limb));
  TEV_SECRET(b.data(), b.size() * sizeof(Limb));
  Started started = Started::create(std::span(a_be).last(511), group);
  LimbVector e = internal::exponent_a_plus_ux(started.a(), u, x);
  check(e.size() == 69, "exponent width");
  LimbVector s = internal::premaster_secret(group, started, x, b, u);
  TEV_PUBLIC(s.data(), s.size() * sizeof(Limb));
  check(std::memcmp(s.data(), expected.data(), s.size() * sizeof(Limb)) == 0, "premaster secret");
  std::vector<Limb> pa(started.public_a().begin(), started.public_a().end());
  TEV_PUBLIC(pa.data(), pa.size() * sizeof(Limb));
  check(std::equal(pa.begin(), pa.end(), reference.public_a().begin()), "public value");
}

// The test of a against 0 and 1: only its verdict is released.
void private_value_test() {
  for (Limb low : {Limb{0}, Limb{1}, Limb{2}, Limb{3}}) {
    LimbVector a(64, 0);
    a[0] = low;
    TEV_SECRET(a.data(), a.size() * sizeof(Limb));
    check(internal::is_zero_or_one(a) == (low < 2), "a in {0, 1}");
  }
  LimbVector big = random_limbs(64);
  big[0] = 1;
  TEV_SECRET(big.data(), big.size() * sizeof(Limb));
  check(!internal::is_zero_or_one(big), "large a");
}

// The proof comparison: equal, first and last byte different.
void proof_comparison() {
  std::vector<std::uint8_t> expected(32);
  for (auto& v : expected) v = static_cast<std::uint8_t>(rng()());
  for (int variant = 0; variant < 3; ++variant) {
    std::vector<std::uint8_t> received = expected;
    if (variant == 1) received[0] ^= 1;
    if (variant == 2) received[31] ^= 0x80;
    std::vector<std::uint8_t> secret = expected;
    TEV_SECRET(secret.data(), secret.size());
    TEV_SECRET(received.data(), received.size());
    check(internal::proofs_match(secret, received) == (variant == 0), "proof comparison");
  }
}

}  // namespace

int main(int argc, char** argv) {
  limb::set_declassify_hook_for_testing(tev_primitives::ct_harness::declassify_for_valgrind);
  if (argc > 1 && std::strcmp(argv[1], "--leak") == 0) tev_primitives::ct_harness::deliberate_leak();
  exponentiation();
  private_value_test();
  proof_comparison();
  if (tev_primitives::ct_harness::failures() != 0) return 1;
  std::printf("constant-time checks done\n");
  return 0;
}
