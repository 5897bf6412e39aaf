/*
 * Builds an RSA public key from big-endian n and e under the caller's bounds, and computes m^e mod
 * n with it. Encryption runs downwards: the message is padded to an encoded block, exponentiate()
 * checks its length and range, and exponentiate_elem() does the arithmetic in Montgomery form. The
 * checks in the constructor function run in a fixed order that decides which reason a key with
 * several faults reports.
 */
#include "crypto/tev-primitives/rsa_public_key.h"

#include <cassert>
#include <cstring>

#include "crypto/tev-primitives/cpu_features.h"

namespace tev_primitives::rsa::public_key {

namespace bigint = arithmetic::bigint;

tev::Result<Key, KeyRejected> Key::from_modulus_and_exponent(std::span<const std::uint8_t> n,
                                                             std::span<const std::uint8_t> e,
                                                             const Bounds& bounds) {
  cpu::init_once();
  const std::size_t n_min_bits = bounds.n_min_bits();
  const std::size_t n_max_bits = bounds.n_max_bits();
  auto modulus = bigint::Modulus<bigint::N>::from_be_bytes_with_bit_length(n);
  if (!modulus) return tev::Err(modulus.error());
  const std::size_t n_bits = modulus->second;
  assert(n_min_bits >= MIN_BITS);
  // The minimum is compared after rounding up to whole bytes: 2041 bits become (2041 + 7) / 8 * 8
  // = 2048 and pass, 2040 stay 2040 and fail. The maximum below uses the exact bit count.
  if ((n_bits + 7) / 8 * 8 < n_min_bits) return tev::Err(KeyRejected::too_small());
  if (n_bits > n_max_bits) return tev::Err(KeyRejected::too_large());

  const std::uint64_t e_min_value = bounds.e_min_value();
  // Checked before the bytes are gathered, so at most 40 bits are shifted into the 64-bit value
  // and none are lost.
  if (e.size() > 5) return tev::Err(KeyRejected::too_large());
  if (e.empty() || e[0] == 0) return tev::Err(KeyRejected::invalid_encoding());
  std::uint64_t e_value = 0;
  for (std::uint8_t b : e) e_value = (e_value << 8) | b;
  // Parity comes before the minimum, so 65536 is reported as an invalid component and not as too
  // small. Bounds with a minimum below 3 admit no exponent at all.
  if ((e_value & 1) == 0 || e_min_value < 3) return tev::Err(KeyRejected::invalid_component());
  if (e_value < e_min_value) return tev::Err(KeyRejected::too_small());
  if (e_value > bigint::PUBLIC_EXPONENT_MAX_VALUE) return tev::Err(KeyRejected::too_large());
  return Key(std::move(modulus->first), n_bits, e_value);
}

std::vector<std::uint8_t> Key::e_be_bytes() const {
  std::uint8_t be[8];
  for (int i = 0; i < 8; ++i) be[i] = static_cast<std::uint8_t>(e_ >> (56 - 8 * i));
  return bigint::strip_leading_zeros(be);
}

bigint::Elem<bigint::N, bigint::Unencoded> Key::exponentiate_elem(
    const bigint::Elem<bigint::N, bigint::Unencoded>& m) const {
  bigint::Elem<bigint::N, bigint::R> m_r = bigint::elem_to_montgomery(m.clone(), n_);
  bigint::Elem<bigint::N, bigint::R> c_r = bigint::elem_exp_vartime_(std::move(m_r), e_, n_);
  return bigint::elem_from_montgomery(std::move(c_r), n_);
}

tev::Result<std::span<const std::uint8_t>, Unspecified> Key::exponentiate(
    std::span<const std::uint8_t> input, std::span<std::uint8_t, PUBLIC_OUTPUT_MAX_LEN> out) const {
  const std::size_t k = len_bytes();
  if (input.size() != k) return tev::Err(Unspecified{});
  auto s = bigint::BoxedLimbs<bigint::N>::from_be_bytes_padded_less_than(input, n_);
  if (!s) return tev::Err(Unspecified{});
  if (limb::LIMBS_are_zero(s->data(), s->width()) != 0) return tev::Err(Unspecified{});
  const bigint::Elem<bigint::N, bigint::Unencoded> c =
      exponentiate_elem(bigint::Elem<bigint::N, bigint::Unencoded>(std::move(s).value()));
  // The result is written as whole limbs and may start with padding. With k = 257, 33 limbs make
  // 264 bytes, and the returned span starts at offset 7. It points into out, which must outlive
  // it.
  const std::size_t used = n_.width() * limb::LIMB_BYTES;
  c.fill_be_bytes(out.first(used));
  return std::span<const std::uint8_t>(out.data() + used - k, k);
}

tev::Result<std::vector<std::uint8_t>, Unspecified> Key::encrypt_oaep_bytes_less_safe(
    const OaepEncoding& encoding, std::span<const std::uint8_t> plaintext,
    const rand::SecureRandom& rng) const {
  auto em = oaep_encode(encoding, plaintext, n_bits_, rng);
  if (!em) return tev::Err(Unspecified{});
  std::uint8_t buffer[PUBLIC_OUTPUT_MAX_LEN] = {};
  auto c = exponentiate(em->span(), std::span<std::uint8_t, PUBLIC_OUTPUT_MAX_LEN>(buffer));
  if (!c) return tev::Err(Unspecified{});
  // Copied out because c refers to the local buffer.
  return std::vector<std::uint8_t>(c->begin(), c->end());
}

}  // namespace tev_primitives::rsa::public_key
