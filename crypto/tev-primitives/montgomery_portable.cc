/*
 * Computes products and squares modulo m in Montgomery form, column by column: the low columns
 * each fix one quotient limb, the high columns give the result, and a masked subtraction brings it
 * below m. The public entry points pick a loop with a compile-time width for 16, 24 or 32 limbs
 * and a run-time width otherwise. The in-place reduction works row by row instead, but ends in the
 * same subtraction.
 */
#include "crypto/tev-primitives/montgomery_portable.h"

// The column loops are unrolled: with the width fixed at compile time every
// loop bound becomes a constant and the products run straight through.
#define TEV_UNROLL _Pragma("GCC unroll 16")

#include <cassert>
#include <type_traits>

namespace tev_primitives::arithmetic::montgomery::portable {

using limb::DoubleLimb;

namespace {

// Three-limb column accumulator (c2 : lo) += a*b, with lo holding the low
// two limbs.
struct Acc {
  DoubleLimb lo = 0;
  Limb c2 = 0;

  inline void mac(Limb a, Limb b) {
    const DoubleLimb p = static_cast<DoubleLimb>(a) * b;
    c2 += static_cast<Limb>(__builtin_add_overflow(lo, p, &lo));
  }
  // Adds 2 * other.
  inline void add_doubled(const Acc& o) {
    // Doubling would push bit 127 of o.lo out, so it moves into d2. With o.c2 = 1 and o.lo =
    // 2^127, d2 is 3 and o.lo << 1 is 0.
    const Limb d2 = (o.c2 << 1) | static_cast<Limb>(o.lo >> 127);
    c2 += d2 + static_cast<Limb>(__builtin_add_overflow(lo, o.lo << 1, &lo));
  }
  inline Limb low() const { return static_cast<Limb>(lo); }
  inline Limb mid() const { return static_cast<Limb>(lo >> 64); }
  inline Limb shift() {
    const Limb out = static_cast<Limb>(lo);
    lo = (lo >> 64) | (static_cast<DoubleLimb>(c2) << 64);
    c2 = 0;
    return out;
  }
};

// r = t (with the extra top bit `top`) - m if that value is >= m, else t.
// t < 2m. r may alias t or scratch (t and scratch are distinct).
inline void final_subtract(Limb* r, const Limb* t, Limb top, const Limb* m, std::size_t n,
                           Limb* scratch) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A negative difference wraps modulo 2^128, so bit 64 is the borrow: 0 - 1 stores 2^64 - 1 and
    // borrows 1.
    const DoubleLimb d = static_cast<DoubleLimb>(t[i]) - m[i] - borrow;
    scratch[i] = static_cast<Limb>(d);
    borrow = static_cast<Limb>(d >> 64) & 1;
  }
  // A final borrow means t < m only when top is 0; a set top bit absorbs it.
  const Limb keep_t = limb::ct_mask_from_bit(borrow & (top ^ 1));
  for (std::size_t i = 0; i < n; ++i) r[i] = limb::ct_select(keep_t, t[i], scratch[i]);
}

// Montgomery multiplication by product scanning with interleaved reduction:
// column k collects a[i]*b[k-i] and q[i]*m[k-i]; the low columns choose q[k]
// so that the column's low limb vanishes.
template <class Width>
inline void mul_mont_impl(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0,
                          Width width) {
  const std::size_t n = width;
  Limb q[MONTGOMERY_MAX_LIMBS];
  Limb t[MONTGOMERY_MAX_LIMBS];
  Acc acc;
  TEV_UNROLL for (std::size_t k = 0; k < n; ++k) {
    TEV_UNROLL for (std::size_t i = 0; i < k; ++i) {
      acc.mac(a[i], b[k - i]);
      acc.mac(q[i], m[k - i]);
    }
    acc.mac(a[k], b[0]);
    // Needs every other product of the column summed first, and n0 * m[0] = -1 mod 2^64. With m[0]
    // = 2^64 - 1 and n0 = 1, a low limb of 5 gives q = 5, and the sum becomes 5 * 2^64.
    q[k] = acc.low() * n0;
    acc.mac(q[k], m[0]);
    acc.shift();
  }
  TEV_UNROLL for (std::size_t k = n; k < 2 * n - 1; ++k) {
    // The lower bound keeps k - i below n: for n = 4, k = 5 the pairs are (2,3) and (3,2).
    TEV_UNROLL for (std::size_t i = k - n + 1; i < n; ++i) {
      acc.mac(a[i], b[k - i]);
      acc.mac(q[i], m[k - i]);
    }
    t[k - n] = acc.shift();
  }
  t[n - 1] = acc.low();
  // q is no longer needed, so it serves as scratch. r is first written here, which lets it alias a
  // or b.
  final_subtract(r, t, acc.mid(), m, n, q);
}

// Squaring: each off-diagonal product is computed once and doubled.
template <class Width>
inline void sqr_mont_impl(Limb* r, const Limb* a, const Limb* m, Limb n0, Width width) {
  const std::size_t n = width;
  Limb q[MONTGOMERY_MAX_LIMBS];
  Limb t[MONTGOMERY_MAX_LIMBS];
  Acc acc;
  TEV_UNROLL for (std::size_t k = 0; k < n; ++k) {
    // Kept apart from acc, whose carry from earlier columns must not be doubled.
    Acc cross;
    // For k = 4 this takes a0*a4 and a1*a3; the middle square a2*a2 is added once, undoubled,
    // below. Odd columns have no middle.
    TEV_UNROLL for (std::size_t i = 0; 2 * i < k; ++i) cross.mac(a[i], a[k - i]);
    acc.add_doubled(cross);
    if ((k & 1) == 0) acc.mac(a[k / 2], a[k / 2]);
    TEV_UNROLL for (std::size_t i = 0; i < k; ++i) acc.mac(q[i], m[k - i]);
    q[k] = acc.low() * n0;
    acc.mac(q[k], m[0]);
    acc.shift();
  }
  TEV_UNROLL for (std::size_t k = n; k < 2 * n - 1; ++k) {
    Acc cross;
    TEV_UNROLL for (std::size_t i = k - n + 1; 2 * i < k; ++i) cross.mac(a[i], a[k - i]);
    acc.add_doubled(cross);
    if ((k & 1) == 0) acc.mac(a[k / 2], a[k / 2]);
    TEV_UNROLL for (std::size_t i = k - n + 1; i < n; ++i) acc.mac(q[i], m[k - i]);
    t[k - n] = acc.shift();
  }
  t[n - 1] = acc.low();
  final_subtract(r, t, acc.mid(), m, n, q);
}

template <std::size_t N>
using Fixed = std::integral_constant<std::size_t, N>;

}  // namespace

void mul_mont(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0, std::size_t n) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
  // Compares addresses, not contents; equal values in separate buffers take the general loop.
  if (a == b) {
    sqr_mont(r, a, m, n0, n);
    return;
  }
  switch (n) {
    case 16: mul_mont_impl(r, a, b, m, n0, Fixed<16>{}); return;
    case 24: mul_mont_impl(r, a, b, m, n0, Fixed<24>{}); return;
    case 32: mul_mont_impl(r, a, b, m, n0, Fixed<32>{}); return;
    default: mul_mont_impl(r, a, b, m, n0, n); return;
  }
}

void sqr_mont(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
  switch (n) {
    case 16: sqr_mont_impl(r, a, m, n0, Fixed<16>{}); return;
    case 24: sqr_mont_impl(r, a, m, n0, Fixed<24>{}); return;
    case 32: sqr_mont_impl(r, a, m, n0, Fixed<32>{}); return;
    default: sqr_mont_impl(r, a, m, n0, n); return;
  }
}

void gather5(Limb* r, std::size_t n, const Limb* table, Limb i) {
  Limb masks[TABLE_ENTRIES];
  for (std::size_t e = 0; e < TABLE_ENTRIES; ++e) masks[e] = limb::ct_eq(static_cast<Limb>(e), i);
  for (std::size_t j = 0; j < n; ++j) {
    const Limb* row = table + TABLE_ENTRIES * j;
    Limb v = 0;
    // The masks depend only on i, so one set serves every row.
    for (std::size_t e = 0; e < TABLE_ENTRIES; ++e) v |= row[e] & masks[e];
    r[j] = v;
  }
}

int from_montgomery_in_place(Limb* r, std::size_t num_r, Limb* a, std::size_t num_a,
                             const Limb* m, std::size_t num_m, Limb n0) {
  const std::size_t n = num_m;
  // A length mismatch returns 0 before r or a is touched.
  if (num_r != n || num_a != 2 * n) return 0;
  Limb carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Limb q = a[i] * n0;
    const Limb c = limb::limbs_mul_add_limb(a + i, m, q, n);
    // The previous row's carry has the weight of this limb. The sum stays below 2^65, so the new
    // carry is 0 or 1.
    const DoubleLimb s = static_cast<DoubleLimb>(a[i + n]) + c + carry;
    a[i + n] = static_cast<Limb>(s);
    carry = static_cast<Limb>(s >> 64);
  }
  Limb* upper = a + n;
  // r doubles as scratch, so it must not overlap the upper half of a.
  final_subtract(r, upper, carry, m, n, r);
  // The rows already cleared the lower half, so a ends up all zero.
  for (std::size_t i = 0; i < n; ++i) upper[i] = 0;
  return 1;
}

}  // namespace tev_primitives::arithmetic::montgomery::portable
