// Limbs and the constant-time helpers on limb arrays.
//
// A limb is an unsigned 64-bit word; a number is an array of limbs, least
// significant first. A "mask" is all ones for true and zero for false. Every
// helper here runs in time that depends only on the lengths it is given, never
// on the values, and makes no value-dependent branch or memory access.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_LIMBS_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_LIMBS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/tev-base/secret.h"

namespace tev_primitives::limb {

using Limb = std::uint64_t;
using DoubleLimb = unsigned __int128;
inline constexpr std::size_t LIMB_BITS = 64;
inline constexpr std::size_t LIMB_BYTES = 8;

// An owned limb array whose memory is wiped when released (limbs may hold
// primes, exponents or decrypted values).
using LimbVector = std::vector<Limb, tev::WipingAllocator<Limb>>;

// Hides a value from the optimiser so that mask arithmetic is not turned back
// into a branch.
inline Limb value_barrier(Limb a) {
#if defined(__GNUC__)
  __asm__("" : "+r"(a));
#endif
  return a;
}

// All ones when a is zero, else zero.
inline Limb ct_is_zero(Limb a) {
  // The top bit of ~a & (a - 1) is set exactly when a == 0.
  return value_barrier(static_cast<Limb>(0) - ((~a & (a - 1)) >> 63));
}
inline Limb ct_is_nonzero(Limb a) { return ~ct_is_zero(a); }
inline Limb ct_eq(Limb a, Limb b) { return ct_is_zero(a ^ b); }
// mask ? a : b
inline Limb ct_select(Limb mask, Limb a, Limb b) { return (mask & a) | (~mask & b); }
// Mask from a 0/1 value.
inline Limb ct_mask_from_bit(Limb bit) { return value_barrier(static_cast<Limb>(0) - bit); }

Limb LIMBS_are_zero(const Limb* a, std::size_t num_limbs);
Limb LIMBS_equal(const Limb* a, const Limb* b, std::size_t num_limbs);
Limb LIMBS_equal_limb(const Limb* a, Limb b, std::size_t num_limbs);
Limb LIMBS_are_even(const Limb* a, std::size_t num_limbs);
Limb LIMBS_less_than(const Limb* a, const Limb* b, std::size_t num_limbs);
Limb LIMBS_less_than_limb(const Limb* a, Limb b, std::size_t num_limbs);
// r <- r - m when r >= m.
void LIMBS_reduce_once(Limb* r, const Limb* m, std::size_t num_limbs);
// r <- a + b mod m, for a, b < m. r may alias a or b.
void LIMBS_add_mod(Limb* r, const Limb* a, const Limb* b, const Limb* m, std::size_t num_limbs);
// r <- a - b mod m, for a, b < m. r may alias a or b.
void LIMBS_sub_mod(Limb* r, const Limb* a, const Limb* b, const Limb* m, std::size_t num_limbs);
// r <- 2a mod m, for a < m. r may alias a.
void LIMBS_shl_mod(Limb* r, const Limb* a, const Limb* m, std::size_t num_limbs);

// The 5-bit window whose lowest bit is bit `index_within_word` of `lower` and
// whose upper bits continue into the low bits of `higher` (0 < index < 64).
Limb LIMBS_window5_split_window(Limb lower, Limb higher, std::size_t index_within_word);
// Bits index_within_word .. index_within_word + 4 of `word` (index <= 59).
Limb LIMBS_window5_unsplit_window(Limb word, std::size_t index_within_word);
// a >> shift for 0 <= shift < 64.
Limb LIMB_shr(Limb a, std::size_t shift);

// r <- r + a * b over num_limbs limbs; returns the carry limb.
Limb limbs_mul_add_limb(Limb* r, const Limb* a, Limb b, std::size_t num_limbs);

// -m0^-1 mod 2^64 for odd m0, in 64 fixed rounds.
Limb bn_neg_inv_mod_r_u64(Limb m0);

// Zero when the n bytes at a and b are equal, non-zero otherwise; the time
// depends on n only.
int OPENSSL_memcmp(const void* a, const void* b, std::size_t n);

// Writes the limbs as big-endian bytes; `out` must be exactly 8 bytes per limb.
void big_endian_from_limbs(std::span<const Limb> limbs, std::span<std::uint8_t> out);

// Reads big-endian bytes into `out` (zero-extended). Requires
// bytes.size() <= 8 * out.size().
void limbs_from_big_endian(std::span<const std::uint8_t> bytes, std::span<Limb> out);

// Bit length of the value: index of the highest set bit plus one, 0 for zero.
// The running time depends on the number of limbs only.
std::size_t limbs_minimal_bits(std::span<const Limb> limbs);

// Overwrites memory in a way the compiler may not drop.
void wipe(void* data, std::size_t size);

// Marks a value computed from secrets as public, at the few places where a
// secret-derived outcome is released on purpose (a padding or consistency
// check's verdict, a message length). Calls the test hook, if any: the
// constant-time test points it at the memory checker, which otherwise
// reports every branch on the secret-derived value.
using DeclassifyHook = void (*)(const void* data, std::size_t size);
void set_declassify_hook_for_testing(DeclassifyHook hook);
void declassify(const void* data, std::size_t size);

}  // namespace tev_primitives::limb

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_LIMBS_H_
