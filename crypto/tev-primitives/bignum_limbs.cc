/*
 * Implements arithmetic on numbers held as arrays of 64-bit limbs, least significant first.
 * Comparisons return a mask, all ones for true and zero for false, so callers can combine results
 * without branching on values; loops run over the limb count alone. The modular add, doubling and
 * single reduction first form a full-width result plus a carry limb, then share one final step
 * that subtracts the modulus and picks the right candidate by mask. Stack copies of operands are
 * wiped before return. The only shared state is an atomic hook pointer, null until set.
 */
#include "crypto/tev-primitives/bignum_limbs.h"

#include <atomic>
#include <cassert>
#include <cstring>

namespace tev_primitives::limb {

namespace {

// r = a - b over n limbs; returns the borrow (0 or 1).
Limb sub_limbs(Limb* r, const Limb* a, const Limb* b, std::size_t n) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The 128-bit subtraction wraps when negative, which fills the high half with ones; its lowest
    // bit is then the borrow. For example 0 - 1 stores 2^64 - 1 and borrows 1.
    const DoubleLimb d = static_cast<DoubleLimb>(a[i]) - b[i] - borrow;
    r[i] = static_cast<Limb>(d);
    borrow = static_cast<Limb>(d >> 64) & 1;
  }
  return borrow;
}

// r = a + b over n limbs; returns the carry (0 or 1).
Limb add_limbs(Limb* r, const Limb* a, const Limb* b, std::size_t n) {
  Limb carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const DoubleLimb s = static_cast<DoubleLimb>(a[i]) + b[i] + carry;
    r[i] = static_cast<Limb>(s);
    carry = static_cast<Limb>(s >> 64);
  }
  return carry;
}

// r = mask ? a : b, limb by limb.
void select_limbs(Limb* r, Limb mask, const Limb* a, const Limb* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) r[i] = ct_select(mask, a[i], b[i]);
}

// r = (a with an extra top limb `top`) mod m, given that value < 2m.
void reduce_with_carry(Limb* r, const Limb* a, Limb top, const Limb* m, std::size_t n) {
  // The difference goes to a separate buffer because both candidates must exist before the choice,
  // which also lets r and a be the same array. With one limb and m = 7, a = 5 borrows and stays 5,
  // while a = 9 gives 2. When top is 1 a borrow is expected and cancels it, so the difference is
  // kept.
  Limb tmp[128];
  assert(n <= 128);
  const Limb borrow = sub_limbs(tmp, a, m, n);
  // Keep the difference unless it borrowed past the extra top limb.
  const Limb keep_a = ct_mask_from_bit(borrow & (top ^ 1));
  select_limbs(r, keep_a, a, tmp, n);
  wipe(tmp, sizeof(Limb) * n);
}

}  // namespace

Limb LIMBS_are_zero(const Limb* a, std::size_t num_limbs) {
  Limb acc = 0;
  for (std::size_t i = 0; i < num_limbs; ++i) acc |= a[i];
  return ct_is_zero(acc);
}

Limb LIMBS_equal(const Limb* a, const Limb* b, std::size_t num_limbs) {
  Limb acc = 0;
  for (std::size_t i = 0; i < num_limbs; ++i) acc |= a[i] ^ b[i];
  return ct_is_zero(acc);
}

Limb LIMBS_equal_limb(const Limb* a, Limb b, std::size_t num_limbs) {
  // An array of no limbs counts as the value zero, so it equals b only when b is zero.
  if (num_limbs == 0) return ct_is_zero(b);
  Limb acc = a[0] ^ b;
  for (std::size_t i = 1; i < num_limbs; ++i) acc |= a[i];
  return ct_is_zero(acc);
}

Limb LIMBS_are_even(const Limb* a, std::size_t num_limbs) {
  if (num_limbs == 0) return ~static_cast<Limb>(0);
  return ct_is_zero(a[0] & 1);
}

Limb LIMBS_less_than(const Limb* a, const Limb* b, std::size_t num_limbs) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < num_limbs; ++i) {
    const DoubleLimb d = static_cast<DoubleLimb>(a[i]) - b[i] - borrow;
    borrow = static_cast<Limb>(d >> 64) & 1;
  }
  // A borrow left after the top limb means a < b; equal values leave none.
  return ct_mask_from_bit(borrow);
}

Limb LIMBS_less_than_limb(const Limb* a, Limb b, std::size_t num_limbs) {
  if (num_limbs == 0) return ct_is_nonzero(b);
  const DoubleLimb d = static_cast<DoubleLimb>(a[0]) - b;
  const Limb borrow = static_cast<Limb>(d >> 64) & 1;
  Limb upper = 0;
  for (std::size_t i = 1; i < num_limbs; ++i) upper |= a[i];
  // Any nonzero upper limb makes a at least 2^64, hence not below b, whatever the low limbs say.
  return ct_mask_from_bit(borrow) & ct_is_zero(upper);
}

void LIMBS_reduce_once(Limb* r, const Limb* m, std::size_t num_limbs) {
  reduce_with_carry(r, r, 0, m, num_limbs);
}

void LIMBS_add_mod(Limb* r, const Limb* a, const Limb* b, const Limb* m, std::size_t num_limbs) {
  Limb sum[128];
  assert(num_limbs <= 128);
  // The sum must be below 2m, which holds when a and b are both below m, since only one
  // subtraction follows.
  const Limb carry = add_limbs(sum, a, b, num_limbs);
  reduce_with_carry(r, sum, carry, m, num_limbs);
  wipe(sum, sizeof(Limb) * num_limbs);
}

void LIMBS_sub_mod(Limb* r, const Limb* a, const Limb* b, const Limb* m, std::size_t num_limbs) {
  Limb diff[128];
  assert(num_limbs <= 128);
  const Limb borrow = sub_limbs(diff, a, b, num_limbs);
  // Add m back when a < b: add (m & mask).
  const Limb mask = ct_mask_from_bit(borrow);
  Limb carry = 0;
  // The carry out of the top limb is dropped: it cancels the earlier borrow. With one limb, m = 7,
  // a = 2 and b = 5, diff is 2^64 - 3 and adding 7 wraps to 4.
  for (std::size_t i = 0; i < num_limbs; ++i) {
    const DoubleLimb s = static_cast<DoubleLimb>(diff[i]) + (m[i] & mask) + carry;
    r[i] = static_cast<Limb>(s);
    carry = static_cast<Limb>(s >> 64);
  }
  wipe(diff, sizeof(Limb) * num_limbs);
}

void LIMBS_shl_mod(Limb* r, const Limb* a, const Limb* m, std::size_t num_limbs) {
  Limb shifted[128];
  assert(num_limbs <= 128);
  Limb carry = 0;
  for (std::size_t i = 0; i < num_limbs; ++i) {
    // The bit shifted out of each limb enters the next one; the last becomes the extra top limb. a
    // must be below m so that the doubled value stays below 2m.
    const Limb top = a[i] >> 63;
    shifted[i] = (a[i] << 1) | carry;
    carry = top;
  }
  reduce_with_carry(r, shifted, carry, m, num_limbs);
  wipe(shifted, sizeof(Limb) * num_limbs);
}

Limb LIMBS_window5_split_window(Limb lower, Limb higher, std::size_t index_within_word) {
  // Index 0 is excluded because it would shift by the full 64 bits, which is undefined. At index
  // 62 the window takes two bits from lower and three from higher.
  assert(index_within_word > 0 && index_within_word < LIMB_BITS);
  const Limb low_part = lower >> index_within_word;
  const Limb high_part = higher << (LIMB_BITS - index_within_word);
  return (low_part | high_part) & 0x1f;
}

Limb LIMBS_window5_unsplit_window(Limb word, std::size_t index_within_word) {
  // 59 is the last start at which all five bits lie within one limb.
  assert(index_within_word <= 59);
  return (word >> index_within_word) & 0x1f;
}

Limb LIMB_shr(Limb a, std::size_t shift) {
  assert(shift < LIMB_BITS);
  return a >> shift;
}

Limb limbs_mul_add_limb(Limb* r, const Limb* a, Limb b, std::size_t num_limbs) {
  Limb carry = 0;
  for (std::size_t i = 0; i < num_limbs; ++i) {
    // Cannot overflow: (2^64 - 1)^2 + 2 * (2^64 - 1) is exactly 2^128 - 1.
    const DoubleLimb t = static_cast<DoubleLimb>(a[i]) * b + r[i] + carry;
    r[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> 64);
  }
  return carry;
}

Limb bn_neg_inv_mod_r_u64(Limb m0) {
  // Bitwise construction of x with m0 * x == -1 (mod 2^64): at round i the low
  // i bits of m0 * x + 1 are zero; add 2^i when bit i of m0 * x + 1 is set.
  assert((m0 & 1) == 1);
  Limb x = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    // Since m0 is odd, adding 2^i to x flips bit i of t and leaves the lower bits alone. For m0 =
    // 3, x becomes 1, then 5 after round 2, and 3 * 5 + 1 = 16 has four zero low bits.
    const Limb t = m0 * x + 1;
    const Limb set = ct_mask_from_bit((t >> i) & 1);
    x |= set & (static_cast<Limb>(1) << i);
  }
  return x;
}

int OPENSSL_memcmp(const void* a, const void* b, std::size_t n) {
  const auto* pa = static_cast<const std::uint8_t*>(a);
  const auto* pb = static_cast<const std::uint8_t*>(b);
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<std::uint8_t>(pa[i] ^ pb[i]);
  // Zero means equal; a nonzero result gives no ordering, unlike memcmp.
  return static_cast<int>(value_barrier(diff));
}

void big_endian_from_limbs(std::span<const Limb> limbs, std::span<std::uint8_t> out) {
  assert(out.size() == limbs.size() * LIMB_BYTES);
  const std::size_t n = limbs.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Limb w = limbs[i];
    // Limb 0 fills the last eight bytes; with two limbs it lands in out[8] to out[15].
    std::uint8_t* dst = out.data() + (n - 1 - i) * LIMB_BYTES;
    for (std::size_t j = 0; j < LIMB_BYTES; ++j) {
      dst[j] = static_cast<std::uint8_t>(w >> (8 * (LIMB_BYTES - 1 - j)));
    }
  }
}

void limbs_from_big_endian(std::span<const std::uint8_t> bytes, std::span<Limb> out) {
  assert(bytes.size() <= out.size() * LIMB_BYTES);
  // Clearing comes first because bytes are ORed in, and it zero-extends short input.
  for (Limb& l : out) l = 0;
  const std::size_t len = bytes.size();
  for (std::size_t i = 0; i < len; ++i) {
    const std::size_t bit_pos = 8 * i;  // of byte len-1-i
    // Byte i from the end, say i = 9, has bit position 72 and goes to limb 1, shifted by 8.
    out[bit_pos / LIMB_BITS] |= static_cast<Limb>(bytes[len - 1 - i]) << (bit_pos % LIMB_BITS);
  }
}

std::size_t limbs_minimal_bits(std::span<const Limb> limbs) {
  // Scan every bit from the bottom; remember the highest set one with masks.
  Limb bits = 0;
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    const Limb w = limbs[i];
    for (std::size_t j = 0; j < LIMB_BITS; ++j) {
      const Limb set = ct_mask_from_bit((w >> j) & 1);
      // Later set bits overwrite earlier ones, so the highest wins: limbs {0, 1} give 65. Zero or
      // empty input gives 0.
      bits = ct_select(set, static_cast<Limb>(i * LIMB_BITS + j + 1), bits);
    }
  }
  return static_cast<std::size_t>(bits);
}

void wipe(void* data, std::size_t size) { tev::internal::secure_wipe(data, size); }

namespace {
std::atomic<DeclassifyHook> g_declassify_hook{nullptr};
}  // namespace

void set_declassify_hook_for_testing(DeclassifyHook hook) { g_declassify_hook.store(hook); }

void declassify(const void* data, std::size_t size) {
  // The pointer is loaded once, so the null test and the call see the same hook even if another
  // thread replaces it.
  if (DeclassifyHook hook = g_declassify_hook.load(std::memory_order_relaxed)) hook(data, size);
}

}  // namespace tev_primitives::limb
