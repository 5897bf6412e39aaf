// Every kernel path of the Montgomery table against the portable loops and
// against OpenSSL's BN_mod_mul_montgomery, at the RSA widths and at the carry
// edges. The environment variable TEV_MONTGOMERY_KERNEL_PATH (portable,
// fourway, eightway, mulx, radix52) also forces one path for the whole test binary, so
// that the RSA, OAEP and big-number tests run on each path (see
// CMakeLists.txt).
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/bignum_test_util.h"
#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/montgomery.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_primitives::arithmetic::montgomery {
namespace {

using namespace tev_primitives::testing;

struct NamedPath {
  const char* name;
  KernelPath path;
};
constexpr NamedPath kPaths[] = {{"portable", KernelPath::kPortable},
                                {"fourway", KernelPath::kFourWay},
                                {"eightway", KernelPath::kEightWay},
                                {"mulx", KernelPath::kMulx},
                                {"radix52", KernelPath::kRadix52}};

// Forces the path named by TEV_MONTGOMERY_KERNEL_PATH for the whole run.
class ForcedPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* wanted = std::getenv("TEV_MONTGOMERY_KERNEL_PATH");
    if (wanted == nullptr || *wanted == '\0') return;
    for (const NamedPath& p : kPaths) {
      if (std::strcmp(p.name, wanted) != 0) continue;
      if (!force_kernel_path_for_testing(p.path)) GTEST_SKIP() << "path not available: " << wanted;
      return;
    }
    FAIL() << "unknown kernel path " << wanted;
  }
};
const ::testing::Environment* const kForcedPathEnvironment =
    ::testing::AddGlobalTestEnvironment(new ForcedPathEnvironment);

// Restores the path chosen for the run when a test has forced others.
class PathGuard {
 public:
  PathGuard() {
    const char* wanted = std::getenv("TEV_MONTGOMERY_KERNEL_PATH");
    for (const NamedPath& p : kPaths) {
      if (wanted != nullptr && std::strcmp(p.name, wanted) == 0) restore_ = p.path;
    }
  }
  ~PathGuard() { force_kernel_path_for_testing(restore_); }

 private:
  KernelPath restore_ = KernelPath::kAuto;
};

std::vector<NamedPath> available_paths() {
  std::vector<NamedPath> out;
  for (const NamedPath& p : kPaths) {
    if (kernel_path_available(p.path)) out.push_back(p);
  }
  return out;
}

// One modulus with its oracle context.
struct Case {
  Bn m;
  std::size_t n;
  std::vector<Limb> ml;
  Limb n0;
  BnCtx ctx{BN_CTX_new()};
  BN_MONT_CTX* mont = BN_MONT_CTX_new();

  Case(Bn modulus, std::size_t width) : m(std::move(modulus)), n(width), ml(limbs_from_bn(m.get(), n)) {
    n0 = limb::bn_neg_inv_mod_r_u64(ml[0]);
    BN_MONT_CTX_set(mont, m.get(), ctx.get());
  }
  ~Case() { BN_MONT_CTX_free(mont); }
  Case(const Case&) = delete;
  Case& operator=(const Case&) = delete;

  std::vector<Limb> openssl_mont_mul(const std::vector<Limb>& a, const std::vector<Limb>& b) {
    Bn r = new_bn();
    BN_mod_mul_montgomery(r.get(), bn_from_limbs(a).get(), bn_from_limbs(b).get(), mont, ctx.get());
    return limbs_from_bn(r.get(), n);
  }
};

// m = 2^(64n) - 1 (every limb all ones), m just below 2^(64n) with its low
// limb odd, and a random modulus with its top bit set.
std::vector<Bn> moduli_of_width(std::size_t n) {
  std::vector<Bn> out;
  Bn all_ones = new_bn();
  BN_set_bit(all_ones.get(), static_cast<int>(64 * n));
  BN_sub_word(all_ones.get(), 1);
  out.push_back(Bn(BN_dup(all_ones.get())));
  Bn below = Bn(BN_dup(all_ones.get()));
  BN_sub_word(below.get(), 0x1234);  // still odd, all upper limbs all ones
  out.push_back(std::move(below));
  out.push_back(random_odd_modulus(static_cast<int>(64 * n)));
  return out;
}

// Operands: random values, m - 1, m - 2, all-ones limbs below m, 0 and 1.
std::vector<std::vector<Limb>> operands(Case& c) {
  std::vector<std::vector<Limb>> out;
  for (int i = 0; i < 3; ++i) out.push_back(limbs_from_bn(random_below(c.m.get()).get(), c.n));
  Bn t = Bn(BN_dup(c.m.get()));
  BN_sub_word(t.get(), 1);
  out.push_back(limbs_from_bn(t.get(), c.n));
  BN_sub_word(t.get(), 1);
  out.push_back(limbs_from_bn(t.get(), c.n));
  std::vector<Limb> ones(c.n, ~Limb{0});
  ones[c.n - 1] = c.ml[c.n - 1] - 1;
  out.push_back(ones);
  out.push_back(std::vector<Limb>(c.n, 0));
  std::vector<Limb> one(c.n, 0);
  one[0] = 1;
  out.push_back(one);
  return out;
}

// Limb counts: the RSA widths of 512 to 8192 bits, plus widths the 4-way and
// 8-way kernels do or do not take (4, 12, 20, 33).
constexpr std::size_t kWidths[] = {8, 16, 24, 32, 48, 64, 128, 4, 12, 20, 33};

TEST(MontgomeryKernels, EveryPathMatchesPortableAndOpenSsl) {
  PathGuard guard;
  for (std::size_t n : kWidths) {
    for (Bn& modulus : moduli_of_width(n)) {
      Case c(std::move(modulus), n);
      const std::vector<std::vector<Limb>> ops = operands(c);
      for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::vector<Limb>& a = ops[i];
        const std::vector<Limb>& b = ops[(i * 5 + 3) % ops.size()];
        const std::vector<Limb> want = c.openssl_mont_mul(a, b);
        const std::vector<Limb> want_square = c.openssl_mont_mul(a, a);
        for (const NamedPath& p : available_paths()) {
          ASSERT_TRUE(force_kernel_path_for_testing(p.path));
          std::vector<Limb> r(n);
          bn_mul_mont(r.data(), a.data(), b.data(), c.ml.data(), c.n0, n);
          EXPECT_EQ(r, want) << p.name << " n=" << n << " op " << i;
          std::vector<Limb> s = a;
          bn_mul_mont(s.data(), s.data(), s.data(), c.ml.data(), c.n0, n);
          EXPECT_EQ(s, want_square) << p.name << " square n=" << n << " op " << i;
          std::vector<Limb> aliased = b;
          bn_mul_mont(aliased.data(), a.data(), aliased.data(), c.ml.data(), c.n0, n);
          EXPECT_EQ(aliased, want) << p.name << " r aliasing b, n=" << n;
          std::vector<Limb> plain(n);
          std::vector<Limb> one(n, 0);
          one[0] = 1;
          ASSERT_EQ(bn_from_montgomery(plain.data(), a.data(), c.ml.data(), c.n0, n), 1);
          EXPECT_EQ(plain, c.openssl_mont_mul(a, one)) << p.name << " from Montgomery n=" << n;
        }
      }
    }
  }
}

// The table entries: gather, multiply by a gathered entry and the power step
// give the portable loops' limbs on every path, for every index.
TEST(MontgomeryKernels, TableEntriesMatchPortableOnEveryPath) {
  PathGuard guard;
  for (std::size_t n : {std::size_t{8}, std::size_t{16}, std::size_t{32}, std::size_t{12}}) {
    Case c(random_odd_modulus(static_cast<int>(64 * n)), n);
    std::vector<Limb> table(TABLE_ENTRIES * n + 8);
    Limb* aligned = table.data() + (8 - (reinterpret_cast<std::uintptr_t>(table.data()) / 8) % 8) % 8;
    for (std::size_t e = 0; e < TABLE_ENTRIES; ++e) {
      bn_scatter5(limbs_from_bn(random_below(c.m.get()).get(), n).data(), n, aligned, e);
    }
    const std::vector<Limb> a = limbs_from_bn(random_below(c.m.get()).get(), n);
    for (Limb index = 0; index < TABLE_ENTRIES; index += 3) {
      ASSERT_TRUE(force_kernel_path_for_testing(KernelPath::kPortable));
      std::vector<Limb> want_entry(n), want_product(n), want_power(n);
      for (std::size_t j = 0; j < n; ++j) want_entry[j] = aligned[TABLE_ENTRIES * j + index];
      bn_mul_mont_gather5(want_product.data(), a.data(), aligned, c.ml.data(), c.n0, n, index);
      EXPECT_EQ(want_product, c.openssl_mont_mul(a, want_entry));
      bn_power5(want_power.data(), a.data(), aligned, c.ml.data(), c.n0, n, index);
      for (const NamedPath& p : available_paths()) {
        ASSERT_TRUE(force_kernel_path_for_testing(p.path));
        std::vector<Limb> entry(n), product(n);
        bn_gather5(entry.data(), n, aligned, index);
        EXPECT_EQ(entry, want_entry) << p.name << " gather n=" << n << " i=" << index;
        bn_mul_mont_gather5(product.data(), a.data(), aligned, c.ml.data(), c.n0, n, index);
        EXPECT_EQ(product, want_product) << p.name << " n=" << n << " i=" << index;
        std::vector<Limb> power = a;
        bn_power5(power.data(), power.data(), aligned, c.ml.data(), c.n0, n, index);
        EXPECT_EQ(power, want_power) << p.name << " power n=" << n << " i=" << index;
      }
    }
  }
}

// The constant-time exponentiation on every path (the radix-2^52 one at the
// widths it takes, the kernels' windows elsewhere, the MULX 4-way forms at
// 12 and 20 limbs) against OpenSSL, at the carry edges of the modulus, with
// the edge bases and exponents.
TEST(MontgomeryKernels, ExponentiationOnEveryPathMatchesOpenSsl) {
  PathGuard guard;
  BnCtx ctx(BN_CTX_new());
  for (std::size_t n : {std::size_t{16}, std::size_t{32}, std::size_t{8}, std::size_t{24}, std::size_t{12},
                        std::size_t{20}}) {
    std::vector<Bn> moduli = moduli_of_width(n);
    Bn short_top = random_odd_modulus(static_cast<int>(64 * n - 40));  // top limb of 24 bits
    moduli.push_back(std::move(short_top));
    for (Bn& modulus : moduli) {
      const std::vector<Limb> ml = limbs_from_bn(modulus.get(), n);
      auto value = bigint::internal::modulus_from_limbs(limb::LimbVector(ml.begin(), ml.end()));
      ASSERT_TRUE(value);
      const bigint::internal::ModulusValue& mv = value->first;
      Bn m_minus_1 = Bn(BN_dup(modulus.get()));
      BN_sub_word(m_minus_1.get(), 1);
      Bn zero = new_bn();
      Bn one = new_bn();
      BN_one(one.get());
      Bn all_ones = new_bn();
      BN_set_bit(all_ones.get(), static_cast<int>(64 * (n + 5)));
      BN_sub_word(all_ones.get(), 1);
      Bn all_ones_n = new_bn();
      BN_set_bit(all_ones_n.get(), static_cast<int>(64 * n));
      BN_sub_word(all_ones_n.get(), 1);
      Bn random_e = new_bn();
      BN_rand(random_e.get(), static_cast<int>(64 * n), BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
      struct ExpCase {
        const BIGNUM* base;
        const BIGNUM* e;
        std::size_t e_limbs;
      };
      Bn random_base = random_below(modulus.get());
      const ExpCase cases[] = {{random_base.get(), random_e.get(), n},
                               {zero.get(), random_e.get(), n},
                               {one.get(), all_ones.get(), n + 5},
                               {m_minus_1.get(), random_e.get(), n},
                               {m_minus_1.get(), all_ones_n.get(), n},
                               {random_base.get(), zero.get(), n},
                               {random_base.get(), all_ones.get(), n + 5}};
      for (std::size_t k = 0; k < std::size(cases); ++k) {
        const ExpCase& c = cases[k];
        Bn want = new_bn();
        ASSERT_EQ(BN_mod_exp(want.get(), c.base, c.e, modulus.get(), ctx.get()), 1);
        Bn base_r = new_bn();  // base * 2^(64n) mod m
        BN_lshift(base_r.get(), c.base, static_cast<int>(64 * n));
        BN_mod(base_r.get(), base_r.get(), modulus.get(), ctx.get());
        const std::vector<Limb> e = limbs_from_bn(c.e, c.e_limbs);
        for (const NamedPath& p : available_paths()) {
          if (p.path == KernelPath::kFourWay || p.path == KernelPath::kEightWay) continue;
          ASSERT_TRUE(force_kernel_path_for_testing(p.path));
          std::vector<Limb> acc = limbs_from_bn(base_r.get(), n);
          ASSERT_TRUE(bigint::internal::exp_consttime_fixed_width(acc.data(), e.data(), e.size(), mv));
          EXPECT_EQ(acc, limbs_from_bn(want.get(), n)) << p.name << " n=" << n << " case " << k;
        }
      }
    }
  }
}

// m = s^2 t and base = s t: base^e for e >= 2 is 0 mod m, while the products
// along the way are nonzero multiples of m, which a product may leave as m
// itself; the result must still be reduced to 0.
TEST(MontgomeryKernels, PowerOfAZeroDivisorIsReducedToZero) {
  PathGuard guard;
  BnCtx ctx(BN_CTX_new());
  for (std::size_t n : {std::size_t{16}, std::size_t{32}}) {
    Bn s = new_bn(), t = new_bn(), m = new_bn(), base = new_bn();
    const int s_bits = static_cast<int>(16 * n);
    do {
      BN_rand(s.get(), s_bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD);
      BN_rand(t.get(), static_cast<int>(64 * n) - 2 * s_bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD);
      BN_sqr(m.get(), s.get(), ctx.get());
      BN_mul(m.get(), m.get(), t.get(), ctx.get());
    } while (BN_num_bits(m.get()) <= static_cast<int>(64 * (n - 1)));
    BN_mul(base.get(), s.get(), t.get(), ctx.get());
    const std::vector<Limb> ml = limbs_from_bn(m.get(), n);
    auto value = bigint::internal::modulus_from_limbs(limb::LimbVector(ml.begin(), ml.end()));
    ASSERT_TRUE(value);
    Bn base_r = new_bn();
    BN_lshift(base_r.get(), base.get(), static_cast<int>(64 * n));
    BN_mod(base_r.get(), base_r.get(), m.get(), ctx.get());
    Bn e = random_below(m.get());
    BN_set_bit(e.get(), 1);  // at least 2
    const std::vector<Limb> el = limbs_from_bn(e.get(), n);
    for (const NamedPath& p : available_paths()) {
      if (p.path == KernelPath::kFourWay || p.path == KernelPath::kEightWay) continue;
      ASSERT_TRUE(force_kernel_path_for_testing(p.path));
      std::vector<Limb> acc = limbs_from_bn(base_r.get(), n);
      ASSERT_TRUE(bigint::internal::exp_consttime_fixed_width(acc.data(), el.data(), n, value->first));
      EXPECT_EQ(acc, std::vector<Limb>(n, 0)) << p.name << " n=" << n;
    }
  }
}

// Two exponentiations together (the halves of a private-key operation): in
// step for equal widths, one after the other otherwise; each half is exactly
// its own exponentiation.
TEST(MontgomeryKernels, PairedExponentiationsMatchOpenSsl) {
  PathGuard guard;
  BnCtx ctx(BN_CTX_new());
  const std::pair<std::size_t, std::size_t> widths[] = {{16, 16}, {32, 32}, {16, 32}, {8, 8}, {24, 16}};
  for (const auto& [na, nb] : widths) {
    struct Half {
      Bn m;
      std::size_t n;
      std::optional<bigint::internal::ModulusValue> value;
      Bn base, base_r, e, want;
    };
    Half halves[2];
    for (int h = 0; h < 2; ++h) {
      Half& half = halves[h];
      half.n = h == 0 ? na : nb;
      half.m = h == 0 ? random_odd_modulus(static_cast<int>(64 * half.n))
                      : Bn(BN_dup(moduli_of_width(half.n)[0].get()));  // all-ones limbs
      const std::vector<Limb> ml = limbs_from_bn(half.m.get(), half.n);
      auto v = bigint::internal::modulus_from_limbs(limb::LimbVector(ml.begin(), ml.end()));
      ASSERT_TRUE(v);
      half.value = std::move(v->first);
      half.base = random_below(half.m.get());
      half.base_r = new_bn();
      BN_lshift(half.base_r.get(), half.base.get(), static_cast<int>(64 * half.n));
      BN_mod(half.base_r.get(), half.base_r.get(), half.m.get(), ctx.get());
      half.e = random_below(half.m.get());
      half.want = new_bn();
      ASSERT_EQ(BN_mod_exp(half.want.get(), half.base.get(), half.e.get(), half.m.get(), ctx.get()), 1);
    }
    for (const NamedPath& p : available_paths()) {
      if (p.path == KernelPath::kFourWay || p.path == KernelPath::kEightWay) continue;
      ASSERT_TRUE(force_kernel_path_for_testing(p.path));
      std::vector<Limb> a = limbs_from_bn(halves[0].base_r.get(), na);
      std::vector<Limb> b = limbs_from_bn(halves[1].base_r.get(), nb);
      const std::vector<Limb> ea = limbs_from_bn(halves[0].e.get(), na);
      const std::vector<Limb> eb = limbs_from_bn(halves[1].e.get(), nb);
      ASSERT_TRUE(bigint::internal::exp_consttime_pair(a.data(), ea.data(), *halves[0].value, b.data(),
                                                       eb.data(), *halves[1].value));
      EXPECT_EQ(a, limbs_from_bn(halves[0].want.get(), na)) << p.name << " " << na << "+" << nb;
      EXPECT_EQ(b, limbs_from_bn(halves[1].want.get(), nb)) << p.name << " " << na << "+" << nb;
    }
  }
}

TEST(MontgomeryKernels, PathAvailabilityFollowsTheBuild) {
  EXPECT_TRUE(kernel_path_available(KernelPath::kPortable));
  EXPECT_TRUE(kernel_path_available(KernelPath::kAuto));
#if !defined(__x86_64__)
  EXPECT_FALSE(force_kernel_path_for_testing(KernelPath::kMulx));
  EXPECT_FALSE(force_kernel_path_for_testing(KernelPath::kRadix52));
  EXPECT_FALSE(kernel_path_available(KernelPath::kFourWay));
#else
  EXPECT_TRUE(kernel_path_available(KernelPath::kFourWay));
  EXPECT_TRUE(kernel_path_available(KernelPath::kEightWay));
  cpu::init_once();
  EXPECT_EQ(kernel_path_available(KernelPath::kMulx),
            cpu::has_bmi1() && cpu::has_bmi2() && cpu::has_adx());
  EXPECT_EQ(kernel_path_available(KernelPath::kRadix52),
            kernel_path_available(KernelPath::kMulx) && cpu::has_avx512f() &&
                cpu::has_avx512ifma() && cpu::has_avx512vl());
#endif
}

// A product can be a process's first use of the processor-feature word: the
// kernel table sets the word up itself instead of taking an unset word for a
// processor without BMI2 and ADX.
TEST(KernelTableChild, FirstUseIsAProduct) {
  TEV_CHILD_ONLY();
  const bool before = cpu::OPENSSL_ia32cap_P[0] != 0;
  constexpr std::size_t n = 16;
  std::vector<Limb> m(n, ~Limb{0}), a(n, 0x0123456789abcdefu), r(n);
  bn_mul_mont(r.data(), a.data(), a.data(), m.data(), limb::bn_neg_inv_mod_r_u64(m[0]), n);
  std::printf("FEATURES before=%d set=%d\n", before ? 1 : 0, cpu::OPENSSL_ia32cap_P[0] != 0 ? 1 : 0);
}

TEST(KernelTable, SetsTheFeatureWordUpOnFirstUse) {
  const tev_testing::ChildResult child = tev_testing::run_test_in_child(
      "KernelTableChild.FirstUseIsAProduct", {{"TEV_MONTGOMERY_KERNEL_PATH", std::nullopt}});
  ASSERT_EQ(child.exit_code, 0) << child.output;
#if defined(__x86_64__)
  const std::string want = "before=0 set=1";
#else
  const std::string want = "before=0 set=0";
#endif
  EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "FEATURES "), std::vector<std::string>{want});
}

}  // namespace
}  // namespace tev_primitives::arithmetic::montgomery
