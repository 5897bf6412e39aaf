/*
 * Multiplies the edwards25519 base point by a secret scalar and encodes the result. Field elements
 * are five 51-bit limbs; the point formulas are built on them and yield completed points, which
 * ge_p1p1_to_p2 or ge_p1p1_to_p3 turn back into a form the next step accepts. The first table
 * lookup builds a table of base-point multiples from curve constants computed here.
 * x25519_ge_scalarmult_base then recodes the scalar into signed digits and adds one table entry
 * per digit. Table building may branch on its data because that data is public; code handling the
 * scalar uses masks instead.
 */
#include "crypto/tev-primitives/ed25519_curve.h"

#include <cstring>

#include "foundation/tev-base/secret.h"

namespace tev_primitives::ed25519::internal {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kMask51 = (u64{1} << 51) - 1;

// One pass from the lowest limb up. The carry out of limb 4 has weight 2^255, which equals 19 mod
// p, so it returns to limb 0 times 19: a top limb of 2^51 + 5 becomes 5 and adds 19 at the bottom.
// That last addition is not carried on, so limb 0 may end slightly above 51 bits.
inline void fe_carry(Fe* h) {
  u64* v = h->v;
  v[1] += v[0] >> 51;
  v[0] &= kMask51;
  v[2] += v[1] >> 51;
  v[1] &= kMask51;
  v[3] += v[2] >> 51;
  v[2] &= kMask51;
  v[4] += v[3] >> 51;
  v[3] &= kMask51;
  v[0] += 19 * (v[4] >> 51);
  v[4] &= kMask51;
}

// Carries five 128-bit limb sums into a carried element; the carry out of the
// top limb comes back times 19 (2^255 = 19 mod p).
inline void carry_wide(Fe* h, u128 r0, u128 r1, u128 r2, u128 r3, u128 r4) {
  // The casts to 64 bits lose nothing: with limbs near 2^51 a sum is at most about 77 * 2^102, so
  // its carry stays below 2^58.
  r1 += (u64)(r0 >> 51);
  u64 h0 = (u64)r0 & kMask51;
  r2 += (u64)(r1 >> 51);
  const u64 h1 = (u64)r1 & kMask51;
  r3 += (u64)(r2 >> 51);
  h->v[2] = (u64)r2 & kMask51;
  r4 += (u64)(r3 >> 51);
  h->v[3] = (u64)r3 & kMask51;
  h->v[4] = (u64)r4 & kMask51;
  h0 += (u64)(r4 >> 51) * 19;
  // Limb 1 takes the last small carry without passing it on, so it may end slightly above 51 bits.
  h->v[1] = h1 + (h0 >> 51);
  h->v[0] = h0 & kMask51;
}

// Computes f^(2^n) by n squarings; n must be at least 1. `h` may be the same object as `f`,
// because each squaring reads its input before writing.
inline void fe_sq_n(Fe* h, const Fe& f, int n) {
  fiat_25519_carry_square(h, f);
  for (int i = 1; i < n; ++i) fiat_25519_carry_square(h, *h);
}

}  // namespace

void fe_0(Fe* h) { *h = Fe{{0, 0, 0, 0, 0}}; }
void fe_1(Fe* h) { *h = Fe{{1, 0, 0, 0, 0}}; }

void fe_add(Fe* h, const Fe& f, const Fe& g) {
  for (int i = 0; i < 5; ++i) h->v[i] = f.v[i] + g.v[i];
  fe_carry(h);
}

void fe_sub(Fe* h, const Fe& f, const Fe& g) {
  // Adding 2p limb-wise first keeps every limb non-negative.
  h->v[0] = f.v[0] + 2 * (kMask51 - 18) - g.v[0];
  // In limbs 2p is 2^52 - 38 followed by four times 2^52 - 2, more than any carried limb of g. For
  // 0 - 1 the carry pass leaves 2^51 - 20 and four full limbs, which is p - 1.
  for (int i = 1; i < 5; ++i) h->v[i] = f.v[i] + 2 * kMask51 - g.v[i];
  fe_carry(h);
}

void fe_neg(Fe* h, const Fe& f) {
  Fe zero;
  fe_0(&zero);
  fe_sub(h, zero, f);
}

// Schoolbook product: f_i * g_j has weight 2^(51(i+j)). From i + j = 5 on it wraps past 2^255 and
// returns times 19, so f1 * g4 lands in r0 as 19 * f1 * g4. The inputs are copied to locals first,
// so `h` may alias either of them.
void fiat_25519_carry_mul(Fe* h, const Fe& f, const Fe& g) {
  const u64 f0 = f.v[0], f1 = f.v[1], f2 = f.v[2], f3 = f.v[3], f4 = f.v[4];
  const u64 g0 = g.v[0], g1 = g.v[1], g2 = g.v[2], g3 = g.v[3], g4 = g.v[4];
  const u64 g1_19 = 19 * g1, g2_19 = 19 * g2, g3_19 = 19 * g3, g4_19 = 19 * g4;
  u128 r0 = (u128)f0 * g0 + (u128)f1 * g4_19 + (u128)f2 * g3_19 + (u128)f3 * g2_19 + (u128)f4 * g1_19;
  u128 r1 = (u128)f0 * g1 + (u128)f1 * g0 + (u128)f2 * g4_19 + (u128)f3 * g3_19 + (u128)f4 * g2_19;
  u128 r2 = (u128)f0 * g2 + (u128)f1 * g1 + (u128)f2 * g0 + (u128)f3 * g4_19 + (u128)f4 * g3_19;
  u128 r3 = (u128)f0 * g3 + (u128)f1 * g2 + (u128)f2 * g1 + (u128)f3 * g0 + (u128)f4 * g4_19;
  u128 r4 = (u128)f0 * g4 + (u128)f1 * g3 + (u128)f2 * g2 + (u128)f3 * g1 + (u128)f4 * g0;
  carry_wide(h, r0, r1, r2, r3, r4);
}

// The same product with equal pairs merged, 15 multiplications in place of 25. f1 * f4 occurs
// twice and wraps, hence the factor 2 * 19 = 38.
void fiat_25519_carry_square(Fe* h, const Fe& f) {
  const u64 f0 = f.v[0], f1 = f.v[1], f2 = f.v[2], f3 = f.v[3], f4 = f.v[4];
  const u64 f0_2 = 2 * f0, f1_2 = 2 * f1;
  const u64 f1_38 = 38 * f1, f2_38 = 38 * f2, f3_38 = 38 * f3;
  const u64 f3_19 = 19 * f3, f4_19 = 19 * f4;
  u128 r0 = (u128)f0 * f0 + (u128)f1_38 * f4 + (u128)f2_38 * f3;
  u128 r1 = (u128)f0_2 * f1 + (u128)f2_38 * f4 + (u128)f3_19 * f3;
  u128 r2 = (u128)f0_2 * f2 + (u128)f1 * f1 + (u128)f3_38 * f4;
  u128 r3 = (u128)f0_2 * f3 + (u128)f1_2 * f2 + (u128)f4_19 * f4;
  u128 r4 = (u128)f0_2 * f4 + (u128)f1_2 * f3 + (u128)f2 * f2;
  carry_wide(h, r0, r1, r2, r3, r4);
}

// Raises z to p - 2 (Fermat) by a fixed chain of 254 squarings and 11 multiplications, so the
// sequence of steps does not depend on z.
void x25519_fe_invert(Fe* out, const Fe& z) {
  Fe t0, t1, t2, t3;
  fiat_25519_carry_square(&t0, z);          // z^2
  fe_sq_n(&t1, t0, 2);                      // z^8
  fiat_25519_carry_mul(&t1, z, t1);         // z^9
  fiat_25519_carry_mul(&t0, t0, t1);        // z^11
  fiat_25519_carry_square(&t2, t0);         // z^22
  fiat_25519_carry_mul(&t1, t1, t2);        // z^(2^5 - 1)
  fe_sq_n(&t2, t1, 5);
  fiat_25519_carry_mul(&t1, t2, t1);        // z^(2^10 - 1)
  fe_sq_n(&t2, t1, 10);
  fiat_25519_carry_mul(&t2, t2, t1);        // z^(2^20 - 1)
  fe_sq_n(&t3, t2, 20);
  fiat_25519_carry_mul(&t2, t3, t2);        // z^(2^40 - 1)
  fe_sq_n(&t2, t2, 10);
  fiat_25519_carry_mul(&t1, t2, t1);        // z^(2^50 - 1)
  fe_sq_n(&t2, t1, 50);
  fiat_25519_carry_mul(&t2, t2, t1);        // z^(2^100 - 1)
  fe_sq_n(&t3, t2, 100);
  fiat_25519_carry_mul(&t2, t3, t2);        // z^(2^200 - 1)
  fe_sq_n(&t2, t2, 50);
  fiat_25519_carry_mul(&t1, t2, t1);        // z^(2^250 - 1)
  fe_sq_n(&t1, t1, 5);                      // z^(2^255 - 32)
  fiat_25519_carry_mul(out, t1, t0);        // z^(2^255 - 21) = z^(p - 2)
}

void x25519_fe_tobytes(std::uint8_t s[32], const Fe& f) {
  Fe h = f;
  // Two passes bring the value below 2p, so at most one subtraction of p is left to do.
  fe_carry(&h);
  fe_carry(&h);
  u64* v = h.v;
  // q = 1 exactly when h >= p: then h + 19 carries out of bit 255.
  u64 q = (v[0] + 19) >> 51;
  q = (v[1] + q) >> 51;
  q = (v[2] + q) >> 51;
  q = (v[3] + q) >> 51;
  q = (v[4] + q) >> 51;
  // Subtracts q * p by adding 19q and then dropping bit 255. For h = p the lowest limb 2^51 - 19
  // becomes 2^51, the carry runs through all limbs and the result is 0.
  v[0] += 19 * q;
  v[1] += v[0] >> 51;
  v[0] &= kMask51;
  v[2] += v[1] >> 51;
  v[1] &= kMask51;
  v[3] += v[2] >> 51;
  v[2] &= kMask51;
  v[4] += v[3] >> 51;
  v[3] &= kMask51;
  // Here the carry out of the top is discarded, not folded back: it is the 2^255 being subtracted.
  v[4] &= kMask51;
  // Repacks 5 * 51 bits into 64-bit words. Limb 1 starts at bit 51, so its low 13 bits fill w0 and
  // the other 38 open w1. The top bit of w3 stays 0, which leaves room for the sign in
  // ge_p3_tobytes.
  const u64 w0 = v[0] | (v[1] << 51);
  const u64 w1 = (v[1] >> 13) | (v[2] << 38);
  const u64 w2 = (v[2] >> 26) | (v[3] << 25);
  const u64 w3 = (v[3] >> 39) | (v[4] << 12);
  const u64 w[4] = {w0, w1, w2, w3};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 8; ++j) s[8 * i + j] = static_cast<std::uint8_t>(w[i] >> (8 * j));
  }
}

void x25519_fe_frombytes(Fe* h, const std::uint8_t s[32]) {
  u64 w[4];
  for (int i = 0; i < 4; ++i) {
    w[i] = 0;
    for (int j = 7; j >= 0; --j) w[i] = (w[i] << 8) | s[8 * i + j];
  }
  w[3] &= (u64{1} << 63) - 1;
  // Splits the words at the same offsets that x25519_fe_tobytes joins them. Values from p to 2^255
  // - 1 are not reduced here.
  h->v[0] = w[0] & kMask51;
  h->v[1] = ((w[0] >> 51) | (w[1] << 13)) & kMask51;
  h->v[2] = ((w[1] >> 38) | (w[2] << 26)) & kMask51;
  h->v[3] = ((w[2] >> 25) | (w[3] << 39)) & kMask51;
  h->v[4] = (w[3] >> 12) & kMask51;
}

// Needs the canonical bytes: p is odd, so adding p to a representation would flip the lowest bit.
// For the same reason x and -x have opposite parity unless x is 0.
int x25519_fe_isnegative(const Fe& f) {
  std::uint8_t s[32];
  x25519_fe_tobytes(s, f);
  return s[0] & 1;
}

// Any mask other than zero or all ones would mix bits of both elements.
void fe_cmov(Fe* h, const Fe& f, u64 mask) {
  for (int i = 0; i < 5; ++i) h->v[i] ^= mask & (h->v[i] ^ f.v[i]);
}

// A completed point stands for x = X/Z and y = Y/T; multiplying across gives both the common
// denominator Z * T.
void ge_p1p1_to_p2(GeP2* r, const GeP1P1& p) {
  fiat_25519_carry_mul(&r->X, p.X, p.T);
  fiat_25519_carry_mul(&r->Y, p.Y, p.Z);
  fiat_25519_carry_mul(&r->Z, p.Z, p.T);
}

// Costs one multiplication more than ge_p1p1_to_p2, for the T that a following addition reads.
void ge_p1p1_to_p3(GeP3* r, const GeP1P1& p) {
  fiat_25519_carry_mul(&r->X, p.X, p.T);
  fiat_25519_carry_mul(&r->Y, p.Y, p.Z);
  fiat_25519_carry_mul(&r->Z, p.Z, p.T);
  fiat_25519_carry_mul(&r->T, p.X, p.Y);
}

void ge_p2_dbl(GeP1P1* r, const GeP2& p) {
  Fe t0;
  fiat_25519_carry_square(&r->X, p.X);
  fiat_25519_carry_square(&r->Z, p.Y);
  fiat_25519_carry_square(&r->T, p.Z);
  fe_add(&r->T, r->T, r->T);
  fe_add(&r->Y, p.X, p.Y);
  fiat_25519_carry_square(&t0, r->Y);
  // The sum Y^2 + X^2 must be taken before the next line overwrites r->Z with the difference.
  fe_add(&r->Y, r->Z, r->X);
  fe_sub(&r->Z, r->Z, r->X);
  fe_sub(&r->X, t0, r->Y);
  fe_sub(&r->T, r->T, r->Z);
}

// Adds a table point whose Z is 1, which saves the multiplication of the Z values made in ge_add.
// The formula also holds for the neutral element: with q = (1, 1, 0) it gives 2X, 2Y, 2Z, 2Z, the
// same point as p. Zero digits and the neutral starting point thus need no special case.
void ge_madd(GeP1P1* r, const GeP3& p, const GePrecomp& q) {
  Fe t0;
  fe_add(&r->X, p.Y, p.X);
  fe_sub(&r->Y, p.Y, p.X);
  fiat_25519_carry_mul(&r->Z, r->X, q.yplusx);
  fiat_25519_carry_mul(&r->Y, r->Y, q.yminusx);
  fiat_25519_carry_mul(&r->T, q.xy2d, p.T);
  fe_add(&t0, p.Z, p.Z);
  fe_sub(&r->X, r->Z, r->Y);
  fe_add(&r->Y, r->Z, r->Y);
  fe_add(&r->Z, t0, r->T);
  fe_sub(&r->T, t0, r->T);
}

void ge_p3_tobytes(std::uint8_t s[32], const GeP3& h) {
  Fe recip, x, y;
  x25519_fe_invert(&recip, h.Z);
  fiat_25519_carry_mul(&x, h.X, recip);
  fiat_25519_carry_mul(&y, h.Y, recip);
  x25519_fe_tobytes(s, y);
  // The canonical y is below 2^255, so the top bit is 0 and the XOR simply sets it to the sign of
  // x.
  s[31] ^= static_cast<std::uint8_t>(x25519_fe_isnegative(x) << 7);
}

namespace {

// --- Table construction (public data, run once) ---------------------------

// A point prepared for general addition: (Y+X, Y-X, Z, 2dT).
struct GeCached {
  Fe YplusX, YminusX, Z, T2d;
};

void fe_from_u64(Fe* h, u64 x) {
  fe_0(h);
  h->v[0] = x & kMask51;
  h->v[1] = x >> 51;
}

// f^e for a public exponent given as 32 little-endian bytes.
void fe_pow_public(Fe* out, const Fe& f, const std::uint8_t e[32]) {
  Fe r;
  fe_1(&r);
  for (int bit = 255; bit >= 0; --bit) {
    fiat_25519_carry_square(&r, r);
    // Branches on the exponent bits, so the exponent must never be a secret.
    if ((e[bit / 8] >> (bit % 8)) & 1) fiat_25519_carry_mul(&r, r, f);
  }
  *out = r;
}

// Compares encodings because one field value can have several limb forms. memcmp may stop early,
// so this is for public values only.
bool fe_equal_public(const Fe& a, const Fe& b) {
  std::uint8_t sa[32], sb[32];
  x25519_fe_tobytes(sa, a);
  x25519_fe_tobytes(sb, b);
  return std::memcmp(sa, sb, 32) == 0;
}

struct CurveConstants {
  Fe d2;  // 2 * d
  GeP3 base;
};

CurveConstants make_constants() {
  CurveConstants c;
  // d = -121665 / 121666.
  Fe num, den, den_inv, d;
  fe_from_u64(&num, 121665);
  fe_neg(&num, num);
  fe_from_u64(&den, 121666);
  x25519_fe_invert(&den_inv, den);
  fiat_25519_carry_mul(&d, num, den_inv);
  fe_add(&c.d2, d, d);

  // The base point: y = 4/5, x the even square root of (y^2 - 1) / (d y^2 + 1).
  Fe four, five, five_inv, y, y2, one, u, v, v_inv, x2, x;
  fe_from_u64(&four, 4);
  fe_from_u64(&five, 5);
  x25519_fe_invert(&five_inv, five);
  fiat_25519_carry_mul(&y, four, five_inv);
  fe_1(&one);
  fiat_25519_carry_square(&y2, y);
  fe_sub(&u, y2, one);
  fiat_25519_carry_mul(&v, d, y2);
  fe_add(&v, v, one);
  x25519_fe_invert(&v_inv, v);
  fiat_25519_carry_mul(&x2, u, v_inv);
  // p = 5 (mod 8): a root is x2^((p+3)/8), possibly times sqrt(-1) = 2^((p-1)/4).
  std::uint8_t e[32];
  // (p + 3) / 8 = (2^255 - 16) / 8 = 2^252 - 2.
  std::memset(e, 0xFF, 32);
  // Little-endian bytes: 0xFE, thirty times 0xFF, then 0x0F.
  e[31] = 0x0F;
  e[0] = 0xFE;
  fe_pow_public(&x, x2, e);
  Fe xx;
  fiat_25519_carry_square(&xx, x);
  // The candidate's square is x2 or -x2. In the second case the factor sqrt(-1) corrects the sign.
  if (!fe_equal_public(xx, x2)) {
    // (p - 1) / 4 = 2^253 - 5.
    std::memset(e, 0xFF, 32);
    e[31] = 0x1F;
    e[0] = 0xFB;
    Fe two, sqrt_m1;
    fe_from_u64(&two, 2);
    fe_pow_public(&sqrt_m1, two, e);
    fiat_25519_carry_mul(&x, x, sqrt_m1);
  }
  // p is odd, so negating an odd root gives the even one.
  if (x25519_fe_isnegative(x)) fe_neg(&x, x);
  c.base.X = x;
  c.base.Y = y;
  fe_1(&c.base.Z);
  fiat_25519_carry_mul(&c.base.T, x, y);
  return c;
}

void ge_p3_to_cached(GeCached* r, const GeP3& p, const Fe& d2) {
  fe_add(&r->YplusX, p.Y, p.X);
  fe_sub(&r->YminusX, p.Y, p.X);
  r->Z = p.Z;
  fiat_25519_carry_mul(&r->T2d, p.T, d2);
}

void ge_add(GeP1P1* r, const GeP3& p, const GeCached& q) {
  Fe t0;
  fe_add(&r->X, p.Y, p.X);
  fe_sub(&r->Y, p.Y, p.X);
  fiat_25519_carry_mul(&r->Z, r->X, q.YplusX);
  fiat_25519_carry_mul(&r->Y, r->Y, q.YminusX);
  fiat_25519_carry_mul(&r->T, q.T2d, p.T);
  fiat_25519_carry_mul(&r->X, p.Z, q.Z);
  fe_add(&t0, r->X, r->X);
  fe_sub(&r->X, r->Z, r->Y);
  fe_add(&r->Y, r->Z, r->Y);
  fe_add(&r->Z, t0, r->T);
  fe_sub(&r->T, t0, r->T);
}

void ge_p3_dbl(GeP1P1* r, const GeP3& p) {
  const GeP2 q{p.X, p.Y, p.Z};
  ge_p2_dbl(r, q);
}

// Reduces an element to its canonical limbs.
void fe_reduce(Fe* h) {
  std::uint8_t s[32];
  x25519_fe_tobytes(s, *h);
  x25519_fe_frombytes(h, s);
}

void to_precomp(GePrecomp* out, const GeP3& p, const Fe& d2) {
  Fe zinv, x, y, xy;
  // One inversion per entry is costly, but it happens only while the table is built and makes each
  // later addition cheaper.
  x25519_fe_invert(&zinv, p.Z);
  fiat_25519_carry_mul(&x, p.X, zinv);
  fiat_25519_carry_mul(&y, p.Y, zinv);
  fe_add(&out->yplusx, y, x);
  fe_sub(&out->yminusx, y, x);
  fiat_25519_carry_mul(&xy, x, y);
  fiat_25519_carry_mul(&out->xy2d, xy, d2);
  fe_reduce(&out->yplusx);
  fe_reduce(&out->yminusx);
  fe_reduce(&out->xy2d);
}

struct Table {
  PrecompTable t;
  Table() {
    const CurveConstants c = make_constants();
    GeP3 row_base = c.base;  // 256^i * B
    for (int i = 0; i < 32; ++i) {
      GeCached step;
      // Prepared once per row, since all additions in the row add the same point.
      ge_p3_to_cached(&step, row_base, c.d2);
      GeP3 q = row_base;
      for (int j = 0; j < 8; ++j) {
        // Stores before adding, so entry 0 is the row's base itself and entry 7 is 8 times it.
        to_precomp(&t[i][j], q, c.d2);
        GeP1P1 sum;
        ge_add(&sum, q, step);
        ge_p1p1_to_p3(&q, sum);
      }
      // Eight doublings multiply by 256 and give the base of the next row.
      for (int k = 0; k < 8; ++k) {
        GeP1P1 dbl;
        ge_p3_dbl(&dbl, row_base);
        ge_p1p1_to_p3(&row_base, dbl);
      }
    }
  }
};

// --- Constant-time helpers -------------------------------------------------

inline u64 eq_mask(unsigned a, unsigned b) {
  // All ones when a == b (both below 2^31), else zero.
  const std::uint32_t x = a ^ b;
  // Equal inputs give x = 0, and x - 1 wraps to 0xFFFFFFFF, whose top bit becomes the full mask.
  // For x = 5 the top bit of 4 is 0, so the mask is zero.
  return 0 - static_cast<u64>((x - 1u) >> 31);
}

}  // namespace

const PrecompTable& k25519Precomp() {
  // Built on the first call; C++ makes concurrent first callers wait until the table is complete.
  static const Table table;
  return table.t;
}

void table_select(GePrecomp* t, int pos, signed char b) {
  const PrecompTable& table = k25519Precomp();
  const u64 negative = 0 - (static_cast<u64>(static_cast<std::int64_t>(b)) >> 63);
  // |b| without a branch: (b ^ s) - s with s = 0 or -1.
  const int s = static_cast<int>(b) >> 31;
  // For b = -3, s is -1: -3 ^ -1 = 2, and 2 + 1 = 3.
  const unsigned abs_b = static_cast<unsigned>((static_cast<int>(b) ^ s) - s);
  // Starts from the neutral element (1, 1, 0), which stays in place when b is 0 because no entry
  // matches.
  fe_1(&t->yplusx);
  fe_1(&t->yminusx);
  fe_0(&t->xy2d);
  // Reads all eight entries whichever one is wanted, so the memory accesses do not reveal the
  // digit.
  for (int j = 0; j < 8; ++j) {
    const u64 m = eq_mask(abs_b, static_cast<unsigned>(j + 1));
    fe_cmov(&t->yplusx, table[pos][j].yplusx, m);
    fe_cmov(&t->yminusx, table[pos][j].yminusx, m);
    fe_cmov(&t->xy2d, table[pos][j].xy2d, m);
  }
  // A negative digit: swap y+x and y-x and negate 2dxy.
  GePrecomp minus;
  minus.yplusx = t->yminusx;
  minus.yminusx = t->yplusx;
  fe_neg(&minus.xy2d, t->xy2d);
  fe_cmov(&t->yplusx, minus.yplusx, negative);
  fe_cmov(&t->yminusx, minus.yminusx, negative);
  fe_cmov(&t->xy2d, minus.xy2d, negative);
}

// Writes a as the sum of e[k] * 16^k. Row k / 2 holds multiples of 256^(k/2), which is 16^k for
// even k but 16^(k-1) for odd k. The odd digits are therefore added first, the sum is multiplied
// by 16, and the even digits follow; 32 rows thus serve 64 digits.
void x25519_ge_scalarmult_base(GeP3* h, const std::uint8_t a[32]) {
  signed char e[64];
  for (int k = 0; k < 32; ++k) {
    e[2 * k] = static_cast<signed char>(a[k] & 15);
    e[2 * k + 1] = static_cast<signed char>((a[k] >> 4) & 15);
  }
  // Signed digits between -8 and 8.
  signed char carry = 0;
  for (int k = 0; k < 63; ++k) {
    e[k] = static_cast<signed char>(e[k] + carry);
    // A digit of 8 or more borrows 16 from the next: 9 gives carry 1 and becomes -7, while 7
    // stays. These digits end between -8 and 7.
    carry = static_cast<signed char>((e[k] + 8) >> 4);
    e[k] = static_cast<signed char>(e[k] - carry * 16);
  }
  // The top digit is at most 7 because bit 255 is clear, so with the carry it reaches at most 8,
  // the largest multiple in the table.
  e[63] = static_cast<signed char>(e[63] + carry);

  fe_0(&h->X);
  fe_1(&h->Y);
  fe_1(&h->Z);
  fe_0(&h->T);
  GePrecomp t;
  GeP1P1 r;
  for (int k = 1; k < 64; k += 2) {
    table_select(&t, k / 2, e[k]);
    ge_madd(&r, *h, t);
    ge_p1p1_to_p3(h, r);
  }
  GeP2 s;
  // Four doublings multiply by 16. The first three results go to the cheaper form without T, which
  // doubling does not read; the last needs T for the additions that follow.
  ge_p3_dbl(&r, *h);
  ge_p1p1_to_p2(&s, r);
  ge_p2_dbl(&r, s);
  ge_p1p1_to_p2(&s, r);
  ge_p2_dbl(&r, s);
  ge_p1p1_to_p2(&s, r);
  ge_p2_dbl(&r, s);
  ge_p1p1_to_p3(h, r);
  for (int k = 0; k < 64; k += 2) {
    table_select(&t, k / 2, e[k]);
    ge_madd(&r, *h, t);
    ge_p1p1_to_p3(h, r);
  }
  // The digits and the last selected entry reveal parts of the scalar.
  tev::internal::secure_wipe(e, sizeof e);
  tev::internal::secure_wipe(&t, sizeof t);
}

void x25519_sc_mask(std::uint8_t a[32]) {
  // Clearing the low three bits makes the scalar a multiple of 8, the cofactor of the curve.
  a[0] &= 0xF8;
  // Clears bit 255, as the digit recoding requires, then sets bit 254: a last byte of 0xFF becomes
  // 0x7F and 0x00 becomes 0x40.
  a[31] &= 0x7F;
  a[31] |= 0x40;
}

}  // namespace tev_primitives::ed25519::internal
