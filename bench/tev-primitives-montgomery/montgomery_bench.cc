// The Montgomery kernels one by one, on each path of the kernel table, next
// to OpenSSL's BN_mod_mul_montgomery and BN_mod_exp_mont_consttime in the
// same run: multiplication, squaring, the secret-exponent exponentiation, the
// power step and the gather at 1024, 2048 and 4096 bits; and the kernel
// table's own choice against OpenSSL in alternation, for same-run ratios.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <vector>

#include "bench/support/paired_timings.h"
#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/bignum_limbs.h"
#include "crypto/tev-primitives/montgomery.h"

namespace {

namespace mont = tev_primitives::arithmetic::montgomery;
namespace bigint = tev_primitives::arithmetic::bigint;
using tev_primitives::limb::Limb;

// Times Montgomery arithmetic on random operands held in two forms, OpenSSL numbers and limb
// vectors, so that both libraries work on the same values within a benchmark. Operands does all
// the setup before the timed loop and frees the OpenSSL objects when the benchmark returns. The
// per-path benchmarks force one kernel path, run, and then put back the automatic choice, because
// the override is shared by whatever runs next. The paired benchmarks leave the choice automatic
// or switch it inside each batch, and hand both sides to PairedTimings.
struct Operands {
  std::size_t n;
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* m = BN_new();
  BIGNUM* a = BN_new();
  BIGNUM* b = BN_new();
  BIGNUM* e = BN_new();
  BN_MONT_CTX* mont = BN_MONT_CTX_new();
  std::vector<Limb> ml, al, bl, table;
  Limb n0;

  // The width must be a multiple of 64 for the limb count to cover it: 2048 bits give n = 32, 1280
  // bits give n = 20.
  explicit Operands(int bits) : n(static_cast<std::size_t>(bits) / 64) {
    // The top bit makes the modulus exactly as wide as asked. It must be odd, since Montgomery
    // reduction needs an inverse of the modulus modulo a power of two.
    BN_rand(m, bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD);
    BN_rand_range(a, m);
    BN_rand_range(b, m);
    BN_rand_range(e, m);
    // An odd exponent cannot be zero, whatever the random draw gave.
    BN_set_bit(e, 0);
    BN_MONT_CTX_set(mont, m, ctx);
    ml = limbs(m);
    al = limbs(a);
    bl = limbs(b);
    // Depends on the lowest limb alone, so ml has to be filled first.
    n0 = tev_primitives::limb::bn_neg_inv_mod_r_u64(ml[0]);
    table.assign(mont::TABLE_ENTRIES * n, 0);
    // Every entry receives the same value b. The index passed to a gather or power step therefore
    // changes which slot is selected but not the number that comes out.
    for (std::size_t i = 0; i < mont::TABLE_ENTRIES; ++i) mont::bn_scatter5(bl.data(), n, table.data(), i);
  }
  ~Operands() {
    BN_MONT_CTX_free(mont);
    BN_free(m);
    BN_free(a);
    BN_free(b);
    BN_free(e);
    BN_CTX_free(ctx);
  }
  // Big-endian and padded with leading zeros to the full 8 * n bytes (256 for 2048 bits), so a
  // value that happens to be short still has the width of the modulus.
  std::vector<std::uint8_t> bytes(const BIGNUM* v) const {
    std::vector<std::uint8_t> out(8 * n);
    BN_bn2binpad(v, out.data(), static_cast<int>(out.size()));
    return out;
  }
  // Least significant limb first. The little-endian bytes are written straight over the limb
  // storage, which yields correct limb values only on a little-endian machine.
  std::vector<Limb> limbs(const BIGNUM* v) const {
    std::vector<Limb> out(n, 0);
    BN_bn2lebinpad(v, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(8 * n));
    return out;
  }
};

// Indexed by the benchmark's second argument, as is kPathName, so the two arrays must keep the
// same order. The literal path numbers in the registrations below rely on it too: 0 is portable
// and 3 is mulx.
constexpr mont::KernelPath kPathOf[] = {mont::KernelPath::kPortable, mont::KernelPath::kFourWay,
                                        mont::KernelPath::kEightWay, mont::KernelPath::kMulx,
                                        mont::KernelPath::kRadix52};
constexpr const char* kPathName[] = {"portable", "fourway", "eightway", "mulx", "radix52"};
constexpr int kPathCount = static_cast<int>(std::size(kPathOf));

// Expects the path index in the second argument. On false the benchmark is already marked as
// skipped and the caller must return without entering its loop. On true the override stays in
// force after the benchmark ends, so the caller has to set kAuto again.
bool force(benchmark::State& state) {
  const auto p = static_cast<std::size_t>(state.range(1));
  if (!mont::force_kernel_path_for_testing(kPathOf[p])) {
    state.SkipWithError("path not available");
    return false;
  }
  state.SetLabel(kPathName[p]);
  return true;
}

void BM_MontMul_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  std::vector<Limb> r(o.n);
  for (auto _ : state) {
    mont::bn_mul_mont(r.data(), o.al.data(), o.bl.data(), o.ml.data(), o.n0, o.n);
    benchmark::DoNotOptimize(r.data());
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_MontSqr_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  std::vector<Limb> r = o.al;
  for (auto _ : state) {
    // Squaring is asked for by passing one pointer for both factors. The result overwrites the
    // input, so each squaring has to wait for the one before it.
    mont::bn_mul_mont(r.data(), r.data(), r.data(), o.ml.data(), o.n0, o.n);
    benchmark::DoNotOptimize(r.data());
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_Power5_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  std::vector<Limb> r = o.al;
  Limb i = 0;
  for (auto _ : state) {
    mont::bn_power5(r.data(), r.data(), o.table.data(), o.ml.data(), o.n0, o.n, i);
    // 7 and 32 share no factor, so the index runs through all 32 values before repeating: 0, 7,
    // 14, 21, 28, 3, 10 and so on.
    i = (i + 7) % 32;
    benchmark::DoNotOptimize(r.data());
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_FromMont_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  std::vector<Limb> r = o.al;
  for (auto _ : state) {
    // Converts in place, over and over. The value loses its meaning after the first round, but it
    // stays a valid n-limb input for the next.
    mont::bn_from_montgomery(r.data(), r.data(), o.ml.data(), o.n0, o.n);
    benchmark::DoNotOptimize(r.data());
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_Gather5_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  std::vector<Limb> r(o.n);
  Limb i = 0;
  for (auto _ : state) {
    mont::bn_gather5(r.data(), o.n, o.table.data(), i);
    i = (i + 7) % 32;
    benchmark::DoNotOptimize(r.data());
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_ModExp_Ours(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  if (!force(state)) return;
  // The modulus is parsed first because the exponent and the base are both read against it. All of
  // this, and the base's conversion to Montgomery form, happens before timing starts.
  auto p = bigint::Modulus<bigint::P>::from_be_bytes_with_bit_length(o.bytes(o.m));
  auto e = bigint::PrivateExponent<bigint::P>::from_be_bytes_padded(o.bytes(o.e), p->first);
  auto b = bigint::BoxedLimbs<bigint::P>::from_be_bytes_padded_less_than(o.bytes(o.a), p->first);
  const bigint::Elem<bigint::P, bigint::R> base =
      bigint::elem_to_montgomery(bigint::Elem<bigint::P, bigint::Unencoded>(std::move(b).value()), p->first);
  for (auto _ : state) {
    // The base is handed over as a fresh clone so that it survives for the next round; the copy is
    // part of the measured time.
    auto r = bigint::elem_exp_consttime(base.clone(), *e, p->first);
    benchmark::DoNotOptimize(r);
  }
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
}

void BM_ModExp_OpenSsl(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  BIGNUM* r = BN_new();
  for (auto _ : state) {
    // Takes the plain base and converts it internally. Passing the prepared context saves OpenSSL
    // from setting one up in each call.
    BN_mod_exp_mont_consttime(r, o.a, o.e, o.m, o.ctx, o.mont);
    benchmark::DoNotOptimize(r);
  }
  BN_free(r);
}

void BM_MontMul_OpenSsl(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  BIGNUM* r = BN_new();
  for (auto _ : state) {
    // The random a and b are used as if already in Montgomery form; any value below the modulus
    // will do for timing.
    BN_mod_mul_montgomery(r, o.a, o.b, o.mont, o.ctx);
    benchmark::DoNotOptimize(r);
  }
  BN_free(r);
}

void BM_MontSqr_OpenSsl(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  // Starts from the same a as the limb version and also feeds each result back in, so the two
  // squaring chains are alike.
  BIGNUM* r = BN_dup(o.a);
  for (auto _ : state) {
    BN_mod_mul_montgomery(r, r, r, o.mont, o.ctx);
    benchmark::DoNotOptimize(r);
  }
  BN_free(r);
}

// The kernel table's choice and OpenSSL alternating in batches within one
// iteration (bench/support/paired_timings.h): multiplication, squaring and
// the constant-time exponentiation.
void BM_MontMul_Paired(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  std::vector<Limb> r(o.n);
  BIGNUM* rb = BN_new();
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    timings.measure(
        2000,
        [&] {
          mont::bn_mul_mont(r.data(), o.al.data(), o.bl.data(), o.ml.data(), o.n0, o.n);
          benchmark::DoNotOptimize(r.data());
        },
        [&] {
          BN_mod_mul_montgomery(rb, o.a, o.b, o.mont, o.ctx);
          benchmark::DoNotOptimize(rb);
        });
  }
  timings.report(state, "openssl");
  BN_free(rb);
}

void BM_MontSqr_Paired(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  std::vector<Limb> r = o.al;
  BIGNUM* rb = BN_dup(o.a);
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    timings.measure(
        2000,
        [&] {
          mont::bn_mul_mont(r.data(), r.data(), r.data(), o.ml.data(), o.n0, o.n);
          benchmark::DoNotOptimize(r.data());
        },
        [&] {
          BN_mod_mul_montgomery(rb, rb, rb, o.mont, o.ctx);
          benchmark::DoNotOptimize(rb);
        });
  }
  timings.report(state, "openssl");
  BN_free(rb);
}

void BM_ModExp_Paired(benchmark::State& state) {
  Operands o(static_cast<int>(state.range(0)));
  auto p = bigint::Modulus<bigint::P>::from_be_bytes_with_bit_length(o.bytes(o.m));
  auto e = bigint::PrivateExponent<bigint::P>::from_be_bytes_padded(o.bytes(o.e), p->first);
  auto b = bigint::BoxedLimbs<bigint::P>::from_be_bytes_padded_less_than(o.bytes(o.a), p->first);
  const bigint::Elem<bigint::P, bigint::R> base =
      bigint::elem_to_montgomery(bigint::Elem<bigint::P, bigint::Unencoded>(std::move(b).value()), p->first);
  BIGNUM* rb = BN_new();
  tev_bench::PairedTimings timings;
  // Fewer calls as each gets dearer: 1024 bits (16 limbs) take 20 per batch, 2048 bits (32 limbs)
  // take 4, and 4096 bits (64 limbs) take 1.
  const int repeat = o.n <= 16 ? 20 : o.n <= 32 ? 4 : 1;
  for (auto _ : state) {
    timings.measure(
        repeat,
        [&] {
          auto r = bigint::elem_exp_consttime(base.clone(), *e, p->first);
          benchmark::DoNotOptimize(r);
        },
        [&] {
          BN_mod_exp_mont_consttime(rb, o.a, o.e, o.m, o.ctx, o.mont);
          benchmark::DoNotOptimize(rb);
        });
  }
  timings.report(state, "openssl");
  BN_free(rb);
}

// The kernel table's choice against the portable loop in alternation, width
// by width: a path the table picks must not lose to the portable loop.
void TableVsPortable(benchmark::State& state, bool square) {
  Operands o(static_cast<int>(state.range(0)));
  std::vector<Limb> r = o.al;
  // The pointer into r stays good because r is never resized. When multiplying, the second factor
  // is the fixed b while the running product feeds back through r.
  const Limb* b = square ? r.data() : o.bl.data();
  // Selects the path at the start of each batch, since the other side has just changed it. The 200
  // multiplications spread the cost of that switch, which falls inside the measured time.
  const auto run = [&](mont::KernelPath path) {
    mont::force_kernel_path_for_testing(path);
    for (int i = 0; i < 200; ++i) {
      mont::bn_mul_mont(r.data(), r.data(), square ? r.data() : b, o.ml.data(), o.n0, o.n);
      benchmark::DoNotOptimize(r.data());
    }
  };
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    // The repeat count is 1 because run already loops.
    timings.measure(1, [&] { run(mont::KernelPath::kAuto); }, [&] { run(mont::KernelPath::kPortable); });
  }
  // The last batch may have left the portable path forced.
  mont::force_kernel_path_for_testing(mont::KernelPath::kAuto);
  timings.report(state, "portable");
}
void BM_MontMul_TableVsPortable(benchmark::State& state) { TableVsPortable(state, false); }
void BM_MontSqr_TableVsPortable(benchmark::State& state) { TableVsPortable(state, true); }

// Fifteen widths from 8 to 64 limbs in steps of 4, then 96 and 128. The step also reaches widths
// that are not multiples of 8, such as 768 bits with 12 limbs.
void WidthArgs(benchmark::internal::Benchmark* b) {
  for (int bits = 512; bits <= 4096; bits += 256) b->Arg(bits);
  for (int bits : {6144, 8192}) b->Arg(bits);
}

// Three widths by five paths give 15 runs per benchmark; those for paths the machine lacks are
// reported as skipped.
void PathArgs(benchmark::internal::Benchmark* b) {
  for (int bits : {1024, 2048, 4096}) {
    for (int p = 0; p < kPathCount; ++p) b->Args({bits, p});
  }
}

BENCHMARK(BM_MontMul_Ours)->Apply(PathArgs);
BENCHMARK(BM_MontMul_OpenSsl)->Arg(1024)->Arg(2048)->Arg(4096);
BENCHMARK(BM_MontSqr_Ours)->Apply(PathArgs);
BENCHMARK(BM_MontSqr_OpenSsl)->Arg(1024)->Arg(2048)->Arg(4096);
BENCHMARK(BM_ModExp_Ours)->Apply(PathArgs)->Unit(benchmark::kMicrosecond);
// A width of 4 limbs past a multiple of 8 (RSA-2560 halves).
BENCHMARK(BM_ModExp_Ours)->Args({1280, 0})->Args({1280, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModExp_OpenSsl)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Power5_Ours)->Apply(PathArgs);
BENCHMARK(BM_FromMont_Ours)->Apply(PathArgs);
BENCHMARK(BM_Gather5_Ours)->Apply(PathArgs);
BENCHMARK(BM_MontMul_Paired)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MontSqr_Paired)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MontMul_TableVsPortable)->Apply(WidthArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MontSqr_TableVsPortable)->Apply(WidthArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModExp_Paired)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
