/*
 * Parses moduli and other large numbers from big-endian bytes into limbs, lowest limb first, and
 * raises Montgomery residues to powers. A ModulusValue is built in a fixed order: limbs and n0
 * first, then one_rr, which is itself computed with exp_vartime. exp_vartime branches on the
 * exponent's bits, so it fits public exponents; the consttime functions walk 5-bit windows whose
 * places depend on the exponent's width alone. Depending on the modulus width, they work in radix
 * 2^52 or with a table of 32 powers.
 */
#include "crypto/tev-primitives/bignum.h"

#include <cstring>

#include "crypto/tev-primitives/montgomery_radix52.h"

namespace tev_primitives::arithmetic::bigint {

using montgomery::TABLE_ENTRIES;

std::vector<std::uint8_t> strip_leading_zeros(std::span<const std::uint8_t> bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && bytes[first] == 0) ++first;
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end());
}

namespace internal {

namespace {

constexpr std::size_t kWindowBits = 5;
constexpr std::size_t kTableAlignmentBytes = 64;

// R^2 mod m from 2^(b-1) doubled r-b+3 times (the Montgomery form of 4),
// raised to r/2. The running time depends on the bit length only.
void compute_one_rr(ModulusValue& m, std::size_t len_bits) {
  const std::size_t n = m.limbs.size();
  const std::size_t r_bits = n * limb::LIMB_BITS;
  LimbVector base(n, 0);
  // 2^(b-1) is already below m, because m has b bits, is odd and is at least 3, so the doubling
  // modulo m can start from it without a reduction.
  base[(len_bits - 1) / limb::LIMB_BITS] = Limb{1} << ((len_bits - 1) % limb::LIMB_BITS);
  // The exponent of 2 grows from b-1 to r+2, and 2^(r+2) is 4R. With 16 limbs and a 1024-bit
  // modulus that is 3 doublings.
  for (std::size_t i = 0; i < r_bits - len_bits + 3; ++i) {
    limb::LIMBS_shl_mod(base.data(), base.data(), m.limbs.data(), n);
  }
  m.one_rr.assign(n, 0);
  // 4^(r/2) is 2^r, so the Montgomery form of the result is 2^r * R = R^2. For r = 1024 the power
  // is 512, nine squarings. exp_vartime reads limbs and n0 but not one_rr, which is still being
  // written here.
  exp_vartime(m.one_rr.data(), base.data(), r_bits / 2, m);
}

// The exponent's windows from the top: the leading one has 64 * limbs mod 5
// bits (or 5); below it, 5-bit windows whose lowest bit is at `low`. Every
// window is visited whatever the exponent's value.
std::size_t leading_window_bits(std::size_t limbs) {
  // 16 limbs have 1024 bits, which leaves a leading window of 4; 5 limbs have 320, which leaves 0
  // and so a full 5.
  const std::size_t leading = limbs * limb::LIMB_BITS % kWindowBits;
  return leading == 0 ? kWindowBits : leading;
}

Limb leading_window(const Limb* exponent, std::size_t limbs) {
  return limb::LIMBS_window5_split_window(exponent[limbs - 1], 0,
                                          limb::LIMB_BITS - leading_window_bits(limbs));
}

Limb window_at(const Limb* exponent, std::size_t low) {
  const std::size_t li = low / limb::LIMB_BITS;
  const std::size_t bi = low % limb::LIMB_BITS;
  // The choice rests on the position, not on the exponent's value. At low = 60 the window takes
  // four bits of limb 0 and one of limb 1; limb li + 1 exists because the windows visited end
  // below the leading one.
  return bi + kWindowBits <= limb::LIMB_BITS
             ? limb::LIMBS_window5_unsplit_window(exponent[li], bi)
             : limb::LIMBS_window5_split_window(exponent[li], exponent[li + 1], bi);
}

// Calls next(low) for the lowest bit of each window below the leading one.
template <class Next>
void for_each_window_below_leading(std::size_t limbs, Next next) {
  // The bits below the leading window are a multiple of 5, so the walk ends exactly at low = 0.
  // For 16 limbs it runs 1015, 1010, down to 0: 204 windows.
  for (std::size_t low = limbs * limb::LIMB_BITS - leading_window_bits(limbs); low >= kWindowBits;) {
    low -= kWindowBits;
    next(low);
  }
}

// The same exponentiation in radix 2^52 (AVX-512 IFMA).
void exp_consttime_radix52(Limb* base, const Limb* exponent, std::size_t exponent_limbs,
                           const ModulusValue& m) {
  montgomery::radix52::Exponentiation e(base, m.limbs.data(), m.n0, m.one_rr.data(), m.limbs.size());
  e.start(leading_window(exponent, exponent_limbs));
  for_each_window_below_leading(exponent_limbs, [&](std::size_t low) { e.power5(window_at(exponent, low)); });
  e.finish(base);
}

}  // namespace

tev::Result<std::pair<ModulusValue, std::size_t>, KeyRejected> modulus_from_be_bytes(
    std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return tev::Err(KeyRejected::unexpected_error());
  if (bytes[0] == 0) return tev::Err(KeyRejected::invalid_encoding());
  if (bytes.size() > MODULUS_MAX_LIMBS * limb::LIMB_BYTES) return tev::Err(KeyRejected::too_large());
  if (bytes.size() < (MODULUS_MIN_LIMBS - 1) * limb::LIMB_BYTES + 1) {
    return tev::Err(KeyRejected::unexpected_error());
  }
  LimbVector limbs((bytes.size() + limb::LIMB_BYTES - 1) / limb::LIMB_BYTES, 0);
  limb::limbs_from_big_endian(bytes, limbs);
  return modulus_from_limbs(std::move(limbs));
}

tev::Result<std::pair<ModulusValue, std::size_t>, KeyRejected> modulus_from_limbs(LimbVector limbs) {
  const std::size_t n = limbs.size();
  if (n > MODULUS_MAX_LIMBS) return tev::Err(KeyRejected::too_large());
  if (n < MODULUS_MIN_LIMBS) return tev::Err(KeyRejected::unexpected_error());
  // An even modulus has no inverse modulo 2^64, which n0 needs.
  if (limb::LIMBS_are_even(limbs.data(), n) != 0) return tev::Err(KeyRejected::invalid_component());
  if (limb::LIMBS_less_than_limb(limbs.data(), 3, n) != 0) {
    return tev::Err(KeyRejected::unexpected_error());
  }
  ModulusValue m;
  m.n0 = limb::bn_neg_inv_mod_r_u64(limbs[0]);
  const std::size_t len_bits = limb::limbs_minimal_bits(limbs);
  m.limbs = std::move(limbs);
  compute_one_rr(m, len_bits);
  return std::pair<ModulusValue, std::size_t>(std::move(m), len_bits);
}

void exp_vartime(Limb* r, const Limb* base, std::uint64_t e, const ModulusValue& m) {
  assert(e >= 1 && e <= PUBLIC_EXPONENT_MAX_VALUE);
  // base is read again for each further set bit after r has been overwritten, so the two must be
  // different buffers.
  assert(r != base);
  const std::size_t n = m.limbs.size();
  const Limb* ml = m.limbs.data();
  std::memmove(r, base, n * sizeof(Limb));
  int bit = 63 - __builtin_clzll(e);
  // The top bit is covered by the copy. For e = 65537 the loop does 16 squarings and one
  // multiplication, at bit 0.
  for (--bit; bit >= 0; --bit) {
    montgomery::bn_sqr_mont(r, r, ml, m.n0, n);
    if (((e >> bit) & 1) != 0) montgomery::bn_mul_mont(r, r, base, ml, m.n0, n);
  }
}

bool exp_consttime(Limb* base, const Limb* exponent, const ModulusValue& m) {
  return exp_consttime_fixed_width(base, exponent, m.limbs.size(), m);
}

bool exp_consttime_fixed_width(Limb* base, const Limb* exponent, std::size_t exponent_limbs,
                               const ModulusValue& m) {
  assert(exponent_limbs >= 1);
  const std::size_t n = m.limbs.size();
  if (montgomery::exponentiation_in_radix52(n)) {
    exp_consttime_radix52(base, exponent, exponent_limbs, m);
    return true;
  }
  const Limb n0 = m.n0;
  // One zeroed allocation: the 32-entry table, then accumulator, a copy of the
  // base and a copy of the modulus, starting at a 64-byte boundary.
  LimbVector storage((TABLE_ENTRIES + 3) * n + kTableAlignmentBytes, 0);
  const auto addr = reinterpret_cast<std::uintptr_t>(storage.data());
  // Rounds up to the next 64-byte boundary: an address 16 bytes past one skips 48 bytes, 6 limbs.
  // The outer remainder turns 64 into 0 when the address is aligned already.
  const std::size_t skip =
      ((kTableAlignmentBytes - addr % kTableAlignmentBytes) % kTableAlignmentBytes) / sizeof(Limb);
  Limb* table = storage.data() + skip;
  Limb* acc = table + TABLE_ENTRIES * n;
  Limb* b = acc + n;
  Limb* ml = b + n;
  std::memcpy(b, base, n * sizeof(Limb));
  std::memcpy(ml, m.limbs.data(), n * sizeof(Limb));

  // Entry 0: R mod m (the Montgomery form of 1); entry 1: the base.
  acc[0] = 1;
  // 1 * R^2 * R^-1 gives R mod m; the upper limbs of acc are zero from the allocation.
  montgomery::bn_mul_mont(acc, acc, m.one_rr.data(), ml, n0, n);
  montgomery::bn_scatter5(acc, n, table, 0);
  std::memcpy(acc, b, n * sizeof(Limb));
  montgomery::bn_scatter5(acc, n, table, 1);
  // Entry i is made from lower entries stored earlier: 6 is the square of 3, and 7 is 6 times the
  // base.
  for (std::size_t i = 2; i < TABLE_ENTRIES; ++i) {
    if ((i & 1) != 0) {
      montgomery::bn_mul_mont_gather5(acc, b, table, ml, n0, n, i - 1);
    } else {
      montgomery::bn_gather5(acc, n, table, i / 2);
      montgomery::bn_sqr_mont(acc, acc, ml, n0, n);
    }
    montgomery::bn_scatter5(acc, n, table, i);
  }

  montgomery::bn_gather5(acc, n, table, leading_window(exponent, exponent_limbs));
  for_each_window_below_leading(exponent_limbs, [&](std::size_t low) {
    montgomery::bn_power5(acc, acc, table, ml, n0, n, window_at(exponent, low));
  });

  // base is written after this check, so on failure it still holds the input.
  if (montgomery::bn_from_montgomery(acc, acc, ml, n0, n) != 1) return false;
  std::memcpy(base, acc, n * sizeof(Limb));
  return true;
}

bool exp_consttime_pair(Limb* base_a, const Limb* exponent_a, const ModulusValue& m_a,
                        Limb* base_b, const Limb* exponent_b, const ModulusValue& m_b) {
  const std::size_t n = m_a.limbs.size();
  if (n != m_b.limbs.size() || !montgomery::exponentiation_in_radix52(n)) {
    return exp_consttime(base_a, exponent_a, m_a) && exp_consttime(base_b, exponent_b, m_b);
  }
  // Equal widths: the two exponents' windows lie at the same places, so the
  // two exponentiations walk them in step.
  montgomery::radix52::Exponentiation a(base_a, m_a.limbs.data(), m_a.n0, m_a.one_rr.data(), n);
  montgomery::radix52::Exponentiation b(base_b, m_b.limbs.data(), m_b.n0, m_b.one_rr.data(), n);
  a.start(leading_window(exponent_a, n));
  b.start(leading_window(exponent_b, n));
  for_each_window_below_leading(n, [&](std::size_t low) {
    power5_in_step(a, window_at(exponent_a, low), b, window_at(exponent_b, low));
  });
  a.finish(base_a);
  b.finish(base_b);
  return true;
}

tev::Result<LimbVector, Unspecified> limbs_from_be_bytes_padded_less_than(
    std::span<const std::uint8_t> bytes, const Limb* bound, std::size_t width) {
  // The length counts bytes, leading zeros included: for a width of 2, 17 bytes are refused even
  // if the first is 0. Shorter input is padded with zeros at the top.
  if (bytes.empty() || bytes.size() > width * limb::LIMB_BYTES) return tev::Err(Unspecified{});
  LimbVector v(width, 0);
  limb::limbs_from_big_endian(bytes, v);
  // The verdict is released: a refused value fails the operation anyway.
  Limb below = limb::LIMBS_less_than(v.data(), bound, width);
  limb::declassify(&below, sizeof(below));
  if (below == 0) return tev::Err(Unspecified{});
  return v;
}

std::vector<std::uint8_t> limbs_to_minimal_be_bytes(std::span<const Limb> limbs) {
  std::vector<std::uint8_t> be(limbs.size() * limb::LIMB_BYTES);
  limb::big_endian_from_limbs(limbs, be);
  return strip_leading_zeros(be);
}

}  // namespace internal

tev::Result<std::pair<Nonnegative, std::size_t>, Unspecified> Nonnegative::from_be_bytes_with_bit_length(
    std::span<const std::uint8_t> bytes) {
  // No bytes at all is an error, but bytes that are all zero pass and give a value with no limbs.
  if (bytes.empty()) return tev::Err(Unspecified{});
  std::size_t first = 0;
  while (first < bytes.size() && bytes[first] == 0) ++first;
  const std::span<const std::uint8_t> rest = bytes.subspan(first);
  LimbVector limbs((rest.size() + limb::LIMB_BYTES - 1) / limb::LIMB_BYTES, 0);
  limb::limbs_from_big_endian(rest, limbs);
  const std::size_t bits = limb::limbs_minimal_bits(limbs);
  return std::pair<Nonnegative, std::size_t>(Nonnegative(std::move(limbs)), bits);
}

bool Nonnegative::internal_less_than(std::span<const Limb> other) const {
  if (limbs_.size() != other.size()) {
    if (limbs_.size() < other.size()) {
      // Widen this value to the other's width.
      LimbVector widened(other.size(), 0);
      std::copy(limbs_.begin(), limbs_.end(), widened.begin());
      return limb::LIMBS_less_than(widened.data(), other.data(), other.size()) != 0;
    }
    // Minimal width: more limbs than a value of other's width means larger
    // unless other has a zero top; compare zero-extended.
    LimbVector widened(limbs_.size(), 0);
    std::copy(other.begin(), other.end(), widened.begin());
    return limb::LIMBS_less_than(limbs_.data(), widened.data(), limbs_.size()) != 0;
  }
  return limb::LIMBS_less_than(limbs_.data(), other.data(), other.size()) != 0;
}

bool Nonnegative::less_than(const Nonnegative& other) const {
  // With no zero limbs at the top the longer value is the larger, so the sizes decide.
  // internal_less_than cannot take this shortcut: its argument may have zero limbs at the top.
  if (limbs_.size() != other.limbs_.size()) return limbs_.size() < other.limbs_.size();
  return internal_less_than(other.limbs_);
}

}  // namespace tev_primitives::arithmetic::bigint
