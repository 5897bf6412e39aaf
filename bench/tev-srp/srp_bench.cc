// One full client exchange in the 4096-bit group (draw a, A = g^a, then S, K
// and M1 for a server's B), and the wide exponentiation of S on its own
// (a 4096-bit base, a 69-limb exponent) against OpenSSL's
// BN_mod_exp_mont_consttime on the same values, in one run, and the two in
// alternation for same-run ratios.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <random>
#include <vector>

#include "bench/support/paired_timings.h"
#include "crypto/tev-srp/exchange.h"

namespace {

using namespace tev_srp;
namespace bigint = tev_primitives::arithmetic::bigint;
using Bytes = std::vector<std::uint8_t>;

// The same n and seed give the same bytes in every run. Each byte takes a full 64-bit draw and
// keeps its low 8 bits, so these are repeatable test values and not key material.
Bytes random_bytes(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 r(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(r());
  return out;
}

void BM_SrpClientExchange(benchmark::State& state) {
  Bytes x_bytes = random_bytes(512, 1);
  // 512 bytes are 4096 bits. With a first byte of 0x7f the top bit is clear, so the value stays
  // under 2^4095, while a 4096-bit modulus has its top bit set.
  x_bytes[0] = 0x7f;  // below N
  const BigB b = BigB::from_str("7fedcba987654321").value();
  const VqAuthIdent ident("bench@example.com", "A3-BENCH");
  for (auto _ : state) {
    // The exchange is started again in every iteration because received_server_user_b is called on
    // a moved-from started value, which cannot be used twice.
    auto started = X::less_safe_from_bytes_be(x_bytes).value().start_auth(ident, "SRP-4096", Bytes{1, 2, 3});
    auto pending = std::move(started.value()).received_server_user_b(b);
    benchmark::DoNotOptimize(pending.value().client_proof().data());
  }
}
BENCHMARK(BM_SrpClientExchange)->Unit(benchmark::kMillisecond);

// Inputs shared by the three exponentiation benchmarks. The fixed seeds 2 and 3 make each fixture
// hold equal values, so the timings compare the same calculation.
struct WideFixture {
  Group group = Group::rfc5054_4096();
  Bytes base = random_bytes(512, 2);
  Bytes exponent = random_bytes(69 * 8, 3);
  // Runs after the member initializers have filled base, and clears its top bit to keep it below
  // the modulus.
  WideFixture() { base[0] = 0x7f; }
};

void BM_WideExponentiationOwn(benchmark::State& state) {
  WideFixture f;
  // Limbs are 8 bytes wide: the 512-byte base fills 512 / 8 = 64 of them and the 552-byte exponent
  // fills 69. These sizes must change together with WideFixture.
  LimbVector base(64, 0), e(69, 0);
  tev_primitives::limb::limbs_from_big_endian(f.base, base);
  tev_primitives::limb::limbs_from_big_endian(f.exponent, e);
  // Refers into f.group, so the fixture has to outlive the loop.
  const Modulus& n = f.group.modulus();
  for (auto _ : state) {
    // The conversion to Montgomery form consumes its argument, so every iteration starts from a
    // fresh copy of base. Copy and conversion are both timed; OpenSSL's function likewise takes an
    // ordinary base and converts it inside the call.
    bigint::Elem<SrpModulus, bigint::Unencoded> b{bigint::BoxedLimbs<SrpModulus>(LimbVector(base))};
    auto r = bigint::elem_exp_consttime_fixed_width(bigint::elem_to_montgomery(std::move(b), n), e, n);
    benchmark::DoNotOptimize(r.value().data());
  }
}
BENCHMARK(BM_WideExponentiationOwn)->Unit(benchmark::kMillisecond);

void BM_WideExponentiationOpenSsl(benchmark::State& state) {
  WideFixture f;
  // With a null last argument BN_bin2bn allocates a new number, which this function owns and frees
  // after the loop.
  BIGNUM* m = BN_bin2bn(kGroup4096N.data(), 512, nullptr);
  BIGNUM* base = BN_bin2bn(f.base.data(), static_cast<int>(f.base.size()), nullptr);
  BIGNUM* e = BN_bin2bn(f.exponent.data(), static_cast<int>(f.exponent.size()), nullptr);
  BIGNUM* r = BN_new();
  BN_CTX* ctx = BN_CTX_new();
  BN_MONT_CTX* mont = BN_MONT_CTX_new();
  // The Montgomery values for the modulus are computed once, ahead of the loop, so that their cost
  // stays out of the timing.
  BN_MONT_CTX_set(mont, m, ctx);
  for (auto _ : state) {
    BN_mod_exp_mont_consttime(r, base, e, m, ctx, mont);
    benchmark::DoNotOptimize(r);
  }
  BN_MONT_CTX_free(mont);
  BN_CTX_free(ctx);
  BN_free(r);
  BN_free(e);
  BN_free(base);
  BN_free(m);
}
BENCHMARK(BM_WideExponentiationOpenSsl)->Unit(benchmark::kMillisecond);

// Ours and OpenSSL's wide exponentiation alternating, one each per pair.
void BM_WideExponentiationPaired(benchmark::State& state) {
  WideFixture f;
  LimbVector base(64, 0), e(69, 0);
  tev_primitives::limb::limbs_from_big_endian(f.base, base);
  tev_primitives::limb::limbs_from_big_endian(f.exponent, e);
  const Modulus& n = f.group.modulus();
  BIGNUM* m = BN_bin2bn(kGroup4096N.data(), 512, nullptr);
  BIGNUM* base_bn = BN_bin2bn(f.base.data(), static_cast<int>(f.base.size()), nullptr);
  BIGNUM* e_bn = BN_bin2bn(f.exponent.data(), static_cast<int>(f.exponent.size()), nullptr);
  BIGNUM* r = BN_new();
  BN_CTX* ctx = BN_CTX_new();
  BN_MONT_CTX* mont = BN_MONT_CTX_new();
  BN_MONT_CTX_set(mont, m, ctx);
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    timings.measure(
        1,
        [&] {
          // Copied from base for each pair, since the conversion below consumes it and the next
          // pair needs the same input.
          bigint::Elem<SrpModulus, bigint::Unencoded> b{bigint::BoxedLimbs<SrpModulus>(LimbVector(base))};
          auto own = bigint::elem_exp_consttime_fixed_width(bigint::elem_to_montgomery(std::move(b), n), e, n);
          benchmark::DoNotOptimize(own.value().data());
        },
        [&] {
          BN_mod_exp_mont_consttime(r, base_bn, e_bn, m, ctx, mont);
          benchmark::DoNotOptimize(r);
        });
  }
  // Reported after the loop, once every pair has been collected, and before the numbers used by
  // the second closure are freed.
  timings.report(state, "openssl");
  BN_MONT_CTX_free(mont);
  BN_CTX_free(ctx);
  BN_free(r);
  BN_free(e_bn);
  BN_free(base_bn);
  BN_free(m);
}
BENCHMARK(BM_WideExponentiationPaired)->Unit(benchmark::kMillisecond);

}  // namespace
