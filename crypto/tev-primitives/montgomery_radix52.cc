#include "crypto/tev-primitives/montgomery_radix52.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/montgomery.h"

#if defined(TEV_MONTGOMERY_X86_64)
#include <immintrin.h>
// GCC's AVX-512 headers build some values from a deliberately undefined
// register, which its own uninitialised-use warning reports when inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif

namespace tev_primitives::arithmetic::montgomery::radix52 {

#if defined(TEV_MONTGOMERY_X86_64)

namespace {

constexpr unsigned kDigitBits = 52;
constexpr Limb kDigitMask = (Limb{1} << kDigitBits) - 1;
constexpr std::size_t kAlignLimbs = 8;  // 64 bytes
// Blocks of the allocation besides the table: accumulator, gathered entry,
// modulus, modulus shifted up, two scratch values.
constexpr std::size_t kExtraBlocks = 6;

static_assert(digits_for(16) == 20 && lanes_for(16) == 24 && lanes_for(32) == 48);

// out (lanes_for(n) digits) = in (n limbs) in radix 2^52.
void to_digits(Limb* out, const Limb* in, std::size_t n) {
  const std::size_t d_count = digits_for(n);
  const std::size_t lanes = lanes_for(n);
  for (std::size_t d = 0; d < lanes; ++d) {
    if (d >= d_count) {
      out[d] = 0;
      continue;
    }
    const std::size_t bit = kDigitBits * d;
    const std::size_t li = bit / 64;
    const unsigned sh = bit % 64;
    Limb v = in[li] >> sh;
    if (sh > 64 - kDigitBits && li + 1 < n) v |= in[li + 1] << (64 - sh);
    out[d] = v & kDigitMask;
  }
}

// out (n limbs) = in (normalised digits, value below 2^(64n)).
void from_digits(Limb* out, const Limb* in, std::size_t n) {
  for (std::size_t l = 0; l < n; ++l) {
    const std::size_t bit = 64 * l;
    const std::size_t d = bit / kDigitBits;
    const unsigned sh = bit % kDigitBits;
    Limb v = (in[d] >> sh) | (in[d + 1] << (kDigitBits - sh));
    if (sh > 2 * kDigitBits - 64) v |= in[d + 2] << (2 * kDigitBits - sh);
    out[l] = v;
  }
}

#define TEV_RADIX52_TARGET __attribute__((target("avx512f,avx512ifma,avx512vl")))
// The loops over a value's registers are unrolled so that the registers stay
// registers.
#define TEV_RADIX52_UNROLL _Pragma("GCC unroll 8")

// Registers of a value modulo an N-limb modulus.
template <std::size_t N>
constexpr int kRegs = static_cast<int>(lanes_for(N) / 8);

// Lanes moved up by one: lane 0 takes the top lane of `below`.
TEV_RADIX52_TARGET inline __m512i shifted_up(__m512i x, __m512i below) {
  return _mm512_alignr_epi64(x, below, 7);
}

// Lanes moved down by one: the top lane takes lane 0 of `above`.
TEV_RADIX52_TARGET inline __m512i shifted_down(__m512i above, __m512i x) {
  return _mm512_alignr_epi64(above, x, 1);
}

// Normalises lanes of up to 60 bits to digits of 52 (the value must fit the
// lanes): one pass of carries leaves every lane below 2^52 + 2^12; the
// remaining one-bit carries ripple through lanes that are all ones, which a
// mask addition resolves (generate g, propagate p: the lanes that take one
// are ((g << 1) + p) ^ p).
template <int K>
TEV_RADIX52_TARGET inline void normalise(__m512i (&x)[K]) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kDigitMask));
  __m512i c[K];
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) {
    c[j] = _mm512_srli_epi64(x[j], kDigitBits);
    x[j] = _mm512_and_si512(x[j], mask);
  }
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) x[j] = _mm512_add_epi64(x[j], shifted_up(c[j], j == 0 ? zero : c[j - 1]));
  std::uint64_t generate = 0;
  std::uint64_t propagate = 0;
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) {
    generate |= static_cast<std::uint64_t>(_mm512_cmpgt_epu64_mask(x[j], mask)) << (8 * j);
    propagate |= static_cast<std::uint64_t>(_mm512_cmpeq_epu64_mask(x[j], mask)) << (8 * j);
  }
  const std::uint64_t take_one = ((generate << 1) + propagate) ^ propagate;
  const __m512i one = _mm512_set1_epi64(1);
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) {
    const __mmask8 lanes = static_cast<__mmask8>(take_one >> (8 * j));
    x[j] = _mm512_and_si512(_mm512_mask_add_epi64(x[j], lanes, x[j], one), mask);
  }
}

// One product: with D = digits_for(N), r = a*b*2^(-52D) mod m, below 2m for
// a, b below 2m (4m < 2^(52D)), in normalised digits. The operands are D
// normalised digits, zero above; all blocks are 64-byte aligned; r may alias
// a or b. m_up is m moved up one digit, so that the high half of digit j's
// product lands in lane j + 1 before the accumulator moves down one digit
// per step.
struct Product {
  Limb* r;
  const Limb* a;
  const Limb* b;
  const Limb* m;
  const Limb* m_up;
  Limb k0;
};

// C independent products, their steps interleaved: each step's quotient digit
// waits on the step before, so a second product's work fills that wait.
template <std::size_t N, int C>
TEV_RADIX52_TARGET void almost_montgomery_mul(const Product (&p)[C]) {
  constexpr int K = kRegs<N>;
  constexpr std::size_t D = digits_for(N);
  const __m512i zero = _mm512_setzero_si512();
  __m512i k0v[C], av[C][K], aup[C][K], x[C][K];
  Limb ak0[C];
  TEV_RADIX52_UNROLL
  for (int c = 0; c < C; ++c) {
    k0v[c] = _mm512_set1_epi64(static_cast<long long>(p[c].k0));
    TEV_RADIX52_UNROLL
    for (int j = 0; j < K; ++j) {
      av[c][j] = _mm512_load_si512(p[c].a + 8 * j);
      x[c][j] = zero;
    }
    TEV_RADIX52_UNROLL
    for (int j = 0; j < K; ++j) aup[c][j] = shifted_up(av[c][j], j == 0 ? zero : av[c][j - 1]);
    // q_i = (x_0 + a_0 b_i) k0 = x_0 k0 + b_i (a_0 k0) mod 2^52: the second
    // term does not wait for the accumulator.
    ak0[c] = (p[c].a[0] * p[c].k0) & kDigitMask;
  }
  for (std::size_t i = 0; i < D; ++i) {
    TEV_RADIX52_UNROLL
    for (int c = 0; c < C; ++c) {
      const Limb bi = p[c].b[i];
      const __m512i bv = _mm512_set1_epi64(static_cast<long long>(bi));
      const __m512i t = _mm512_set1_epi64(static_cast<long long>((bi * ak0[c]) & kDigitMask));
      const __m512i qsum = _mm512_madd52lo_epu64(t, x[c][0], k0v[c]);
      const __m512i q = _mm512_broadcastq_epi64(_mm512_castsi512_si128(qsum));
      __m512i y[K];
      TEV_RADIX52_UNROLL
      for (int j = 0; j < K; ++j) {
        x[c][j] = _mm512_madd52lo_epu64(x[c][j], av[c][j], bv);
        y[j] = _mm512_madd52hi_epu64(zero, aup[c][j], bv);
      }
      TEV_RADIX52_UNROLL
      for (int j = 0; j < K; ++j) {
        x[c][j] = _mm512_madd52lo_epu64(x[c][j], _mm512_load_si512(p[c].m + 8 * j), q);
        y[j] = _mm512_madd52hi_epu64(y[j], _mm512_load_si512(p[c].m_up + 8 * j), q);
      }
      // Lane 0 is now a multiple of 2^52: its carry goes to the next digit.
      const __m512i carry = _mm512_maskz_srli_epi64(1, x[c][0], kDigitBits);
      TEV_RADIX52_UNROLL
      for (int j = 0; j < K; ++j) y[j] = _mm512_add_epi64(x[c][j], y[j]);
      TEV_RADIX52_UNROLL
      for (int j = 0; j < K; ++j) x[c][j] = shifted_down(j + 1 < K ? y[j + 1] : zero, y[j]);
      x[c][0] = _mm512_add_epi64(x[c][0], carry);
    }
  }
  TEV_RADIX52_UNROLL
  for (int c = 0; c < C; ++c) {
    normalise<K>(x[c]);
    TEV_RADIX52_UNROLL
    for (int j = 0; j < K; ++j) _mm512_store_si512(p[c].r + 8 * j, x[c][j]);
  }
}

// r = table entry `index`, reading every entry and selecting with masks.
template <std::size_t N>
TEV_RADIX52_TARGET void gather(Limb* r, const Limb* table, Limb index) {
  constexpr int K = kRegs<N>;
  constexpr std::size_t L = lanes_for(N);
  const __m512i wanted = _mm512_set1_epi64(static_cast<long long>(index));
  __m512i acc[K];
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) acc[j] = _mm512_setzero_si512();
  for (std::size_t e = 0; e < TABLE_ENTRIES; ++e) {
    const __mmask8 hit =
        _mm512_cmpeq_epi64_mask(_mm512_set1_epi64(static_cast<long long>(e)), wanted);
    TEV_RADIX52_UNROLL
    for (int j = 0; j < K; ++j) {
      acc[j] = _mm512_mask_mov_epi64(acc[j], hit, _mm512_load_si512(table + e * L + 8 * j));
    }
  }
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) _mm512_store_si512(r + 8 * j, acc[j]);
}

template <std::size_t N>
TEV_RADIX52_TARGET void normalise_lanes(Limb* lanes) {
  constexpr int K = kRegs<N>;
  __m512i x[K];
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) x[j] = _mm512_load_si512(lanes + 8 * j);
  normalise<K>(x);
  TEV_RADIX52_UNROLL
  for (int j = 0; j < K; ++j) _mm512_store_si512(lanes + 8 * j, x[j]);
}

void mul(std::size_t n, Limb* r, const Limb* a, const Limb* b, const Limb* m, const Limb* m_up,
         Limb k0) {
  const Product p[1] = {{r, a, b, m, m_up, k0}};
  if (n == 16) {
    almost_montgomery_mul<16, 1>(p);
  } else {
    almost_montgomery_mul<32, 1>(p);
  }
}

// Two products of moduli of one width in step.
void mul_in_step(std::size_t n, const Product (&p)[2]) {
  if (n == 16) {
    almost_montgomery_mul<16, 2>(p);
  } else {
    almost_montgomery_mul<32, 2>(p);
  }
}

void gather_entry(std::size_t n, Limb* r, const Limb* table, Limb index) {
  if (n == 16) {
    gather<16>(r, table, index);
  } else {
    gather<32>(r, table, index);
  }
}

}  // namespace

bool available() {
  cpu::init_once();
  return cpu::has_avx512f() && cpu::has_avx512ifma() && cpu::has_avx512vl();
}

bool takes_width(std::size_t n) { return n == 16 || n == 32; }

void normalise_for_testing(Limb* lanes, std::size_t n) {
  if (n == 16) {
    normalise_lanes<16>(lanes);
  } else {
    normalise_lanes<32>(lanes);
  }
}

Exponentiation::Exponentiation(const Limb* base, const Limb* m, Limb n0, const Limb* one_rr,
                               std::size_t n)
    : n_(n), k0_(n0 & kDigitMask), m64_(m) {
  assert(takes_width(n));
  const std::size_t lanes = lanes_for(n);
  storage_.assign((TABLE_ENTRIES + kExtraBlocks) * lanes + kAlignLimbs, 0);
  const auto addr = reinterpret_cast<std::uintptr_t>(storage_.data());
  const std::size_t skip = ((64 - addr % 64) % 64) / sizeof(Limb);
  table_ = storage_.data() + skip;
  acc_ = table_ + TABLE_ENTRIES * lanes;
  entry_ = acc_ + lanes;
  m_ = entry_ + lanes;
  m_up_ = m_ + lanes;
  Limb* to_radix = m_up_ + lanes;
  Limb* scratch = to_radix + lanes;

  to_digits(m_, m, n);
  for (std::size_t d = 1; d < lanes; ++d) m_up_[d] = m_[d - 1];

  // x R (64-bit Montgomery form) times 2^(104D - 64n) mod m, through the
  // radix-2^52 product, is x 2^(52D): the factor is R^2 * 2^(104D - 128n)
  // * R^-1, from the 64-bit product (2^(104D - 128n) < 2^104 < m).
  const std::size_t shift = 2 * kDigitBits * digits_for(n) - 128 * n;
  // The gathered entry's block (zero, unused until the windows) holds the
  // 64-bit values, so that the exponentiation allocates once.
  Limb* limbs = entry_;
  limbs[shift / 64] = Limb{1} << (shift % 64);
  bn_mul_mont(limbs, limbs, one_rr, m, n0, n);
  to_digits(to_radix, limbs, n);

  // Entry 0: R mod m (the 64-bit form of 1) taken into radix 2^52; entry 1:
  // the base; then entry i = entry (i - 1) * base.
  for (std::size_t i = 0; i < n; ++i) limbs[i] = 0;
  limbs[0] = 1;
  bn_mul_mont(limbs, limbs, one_rr, m, n0, n);
  to_digits(scratch, limbs, n);
  mul(n, table_, scratch, to_radix, m_, m_up_, k0_);
  to_digits(scratch, base, n);
  mul(n, table_ + lanes, scratch, to_radix, m_, m_up_, k0_);
  for (std::size_t i = 2; i < TABLE_ENTRIES; ++i) {
    mul(n, table_ + i * lanes, table_ + (i - 1) * lanes, table_ + lanes, m_, m_up_, k0_);
  }
}

void Exponentiation::start(Limb window) { gather_entry(n_, acc_, table_, window); }

void Exponentiation::power5(Limb window) {
  for (int s = 0; s < 5; ++s) mul(n_, acc_, acc_, acc_, m_, m_up_, k0_);
  gather_entry(n_, entry_, table_, window);
  mul(n_, acc_, acc_, entry_, m_, m_up_, k0_);
}

void power5_in_step(Exponentiation& a, Limb window_a, Exponentiation& b, Limb window_b) {
  // Products of two widths do not fit one loop: one after the other.
  if (a.n_ != b.n_) {
    a.power5(window_a);
    b.power5(window_b);
    return;
  }
  const Product squares[2] = {{a.acc_, a.acc_, a.acc_, a.m_, a.m_up_, a.k0_},
                              {b.acc_, b.acc_, b.acc_, b.m_, b.m_up_, b.k0_}};
  for (int s = 0; s < 5; ++s) mul_in_step(a.n_, squares);
  gather_entry(a.n_, a.entry_, a.table_, window_a);
  gather_entry(a.n_, b.entry_, b.table_, window_b);
  const Product products[2] = {{a.acc_, a.acc_, a.entry_, a.m_, a.m_up_, a.k0_},
                               {b.acc_, b.acc_, b.entry_, b.m_, b.m_up_, b.k0_}};
  mul_in_step(a.n_, products);
}

void Exponentiation::finish(Limb* r) {
  // Times 1 in radix 2^52 leaves the form: the value is then at most m, and
  // one conditional subtraction reduces it fully.
  const std::size_t lanes = lanes_for(n_);
  Limb* one = entry_;
  for (std::size_t d = 0; d < lanes; ++d) one[d] = 0;
  one[0] = 1;
  mul(n_, acc_, acc_, one, m_, m_up_, k0_);
  from_digits(r, acc_, n_);
  limb::LIMBS_reduce_once(r, m64_, n_);
}

#else  // !TEV_MONTGOMERY_X86_64

bool available() { return false; }

bool takes_width(std::size_t) { return false; }

void normalise_for_testing(Limb*, std::size_t) { std::abort(); }

Exponentiation::Exponentiation(const Limb*, const Limb*, Limb, const Limb*, std::size_t)
    : n_(0), k0_(0), table_(nullptr), acc_(nullptr), entry_(nullptr), m_(nullptr),
      m_up_(nullptr), m64_(nullptr) {
  std::abort();
}
void Exponentiation::start(Limb) { std::abort(); }
void Exponentiation::power5(Limb) { std::abort(); }
void Exponentiation::finish(Limb*) { std::abort(); }
void power5_in_step(Exponentiation&, Limb, Exponentiation&, Limb) { std::abort(); }

#endif  // TEV_MONTGOMERY_X86_64

}  // namespace tev_primitives::arithmetic::montgomery::radix52
