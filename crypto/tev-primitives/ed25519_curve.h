// Field and group arithmetic of edwards25519 (RFC 8032) for the fixed-base
// multiplication that derives an Ed25519 public key. Everything that touches
// the scalar runs in constant time: no branch or memory address depends on it.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_ED25519_CURVE_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_ED25519_CURVE_H_

#include <cstdint>

namespace tev_primitives::ed25519::internal {

// An element of GF(2^255 - 19) as five 51-bit limbs, value = sum limb_i * 2^(51 i).
// The operations here keep every element carried (limbs at most slightly
// above 51 bits); only x25519_fe_tobytes reduces to the canonical value.
struct Fe {
  std::uint64_t v[5];
};

void fe_0(Fe* h);
void fe_1(Fe* h);
void fe_add(Fe* h, const Fe& f, const Fe& g);
void fe_sub(Fe* h, const Fe& f, const Fe& g);
void fe_neg(Fe* h, const Fe& f);
void fiat_25519_carry_mul(Fe* h, const Fe& f, const Fe& g);
void fiat_25519_carry_square(Fe* h, const Fe& f);
inline void x25519_fe_mul_ttt(Fe* h, const Fe& f, const Fe& g) { fiat_25519_carry_mul(h, f, g); }
// f^(p-2): the inverse of a non-zero element; 0 gives 0.
void x25519_fe_invert(Fe* out, const Fe& z);
inline void fe_loose_invert(Fe* out, const Fe& z) { x25519_fe_invert(out, z); }
void x25519_fe_tobytes(std::uint8_t s[32], const Fe& h);
// Reads 32 little-endian bytes, ignoring the top bit.
void x25519_fe_frombytes(Fe* h, const std::uint8_t s[32]);
// The lowest bit of the canonical value.
int x25519_fe_isnegative(const Fe& f);
// h = f when `mask` is all ones, unchanged when it is zero.
void fe_cmov(Fe* h, const Fe& f, std::uint64_t mask);

// Points: extended (X:Y:Z:T), projective (X:Y:Z), completed, precomputed.
struct GeP2 {
  Fe X, Y, Z;
};
struct GeP3 {
  Fe X, Y, Z, T;
};
struct GeP1P1 {
  Fe X, Y, Z, T;
};
struct GePrecomp {
  Fe yplusx, yminusx, xy2d;
};

// The table of base-point multiples: entry (i, j) is (j + 1) * 256^i * B in
// precomputed form with fully reduced coordinates. Built once per process.
using PrecompTable = GePrecomp[32][8];
const PrecompTable& k25519Precomp();

void ge_madd(GeP1P1* r, const GeP3& p, const GePrecomp& q);
void ge_p2_dbl(GeP1P1* r, const GeP2& p);
void ge_p1p1_to_p2(GeP2* r, const GeP1P1& p);
void ge_p1p1_to_p3(GeP3* r, const GeP1P1& p);

// The precomputed multiple b * 256^pos * B for b in -8..8, in constant time.
void table_select(GePrecomp* t, int pos, signed char b);

// h = a * B for a 32-byte little-endian scalar whose top bit is 0.
void x25519_ge_scalarmult_base(GeP3* h, const std::uint8_t a[32]);

// Clamps a 32-byte scalar in place (RFC 8032 section 5.1.5).
void x25519_sc_mask(std::uint8_t a[32]);

// The RFC 8032 encoding of a point (y with the sign of x in the top bit).
void ge_p3_tobytes(std::uint8_t s[32], const GeP3& h);

}  // namespace tev_primitives::ed25519::internal

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_ED25519_CURVE_H_
