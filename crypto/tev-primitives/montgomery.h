// Montgomery multiplication kernels and the constant-time table of powers.
//
// With R = 2^(64*n), bn_mul_mont computes a*b*R^-1 mod m, fully reduced, for
// a, b < m and an odd m of n limbs. The kernels are portable C++ (64-bit limbs,
// 128-bit products) and serve every width from 1 to MONTGOMERY_MAX_LIMBS; the
// common RSA prime widths get copies compiled for their fixed width.
// Secret operands never steer a branch or an address.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_

#include <cstddef>

#include "crypto/tev-primitives/bignum_limbs.h"

namespace tev_primitives::arithmetic::montgomery {

using limb::Limb;

inline constexpr std::size_t MONTGOMERY_MAX_LIMBS = 128;
// Entries of the table of powers used by the windowed exponentiation.
inline constexpr std::size_t TABLE_ENTRIES = 32;

// r = a*b*R^-1 mod m. r may alias a or b. A square (a == b) takes the
// squaring path.
void bn_mul_mont(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0, std::size_t n);

// r = a*a*R^-1 mod m. r may alias a.
void bn_sqr_mont(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n);

// Stores entry i of the interleaved table: table[32*j + i] = a[j].
// i is a public index (the table is filled in a fixed order).
void bn_scatter5(const Limb* a, std::size_t n, Limb* table, std::size_t i);

// Loads entry i: r[j] = table[32*j + i]. Reads all 32 candidates of every row
// and selects with masks, so i (a secret window) decides no address.
void bn_gather5(Limb* r, std::size_t n, const Limb* table, Limb i);

// r = a * table[i] * R^-1 mod m with the entry gathered in constant time.
void bn_mul_mont_gather5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0,
                         std::size_t n, Limb i);

// Five Montgomery squarings of a followed by a multiplication by table[i]:
// r = a^32 * table[i] in Montgomery form. r may alias a.
void bn_power5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0, std::size_t n,
               Limb i);

// r = a*R^-1 mod m (leaves Montgomery form). Answers 1; the portable kernel
// serves every width.
int bn_from_montgomery(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n);

// Montgomery reduction of a double-width value: r (num_r limbs) = a*R^-1 mod m
// for a (num_a limbs) < m*R. Answers 1, or 0 doing nothing when the limb
// counts are not n, 2n, n. The upper half of a is zeroed.
int bn_from_montgomery_in_place(Limb* r, std::size_t num_r, Limb* a, std::size_t num_a,
                                const Limb* m, std::size_t num_m, Limb n0);

}  // namespace tev_primitives::arithmetic::montgomery

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_
