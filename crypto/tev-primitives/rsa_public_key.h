// RSA public keys: modulus and exponent under size and exponent bounds, the
// raw public operation, and RSAES-OAEP encryption.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_RSA_PUBLIC_KEY_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_RSA_PUBLIC_KEY_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/error.h"
#include "crypto/tev-primitives/oaep.h"
#include "crypto/tev-primitives/rsa_bounds.h"
#include "crypto/tev-primitives/rsa_random.h"
#include "foundation/tev-base/result.h"

namespace tev_primitives::rsa::public_key {

// The largest output the public operation writes into (8192 bits).
inline constexpr std::size_t PUBLIC_OUTPUT_MAX_LEN = 1024;

// An RSA public key (n, n_bits, e); immutable.
class Key {
 public:
  // Checks in order: the modulus's own reasons, byte length * 8 below the
  // minimum ("TooSmall"), bits above the maximum ("TooLarge"), then e: more
  // than 5 bytes ("TooLarge"), empty or leading zero ("InvalidEncoding"),
  // even ("InvalidComponent"), below the minimum ("TooSmall"), above
  // 2^33 - 1 ("TooLarge").
  static tev::Result<Key, KeyRejected> from_modulus_and_exponent(std::span<const std::uint8_t> n,
                                                                 std::span<const std::uint8_t> e,
                                                                 const Bounds& bounds);

  Key(Key&&) noexcept = default;
  Key& operator=(Key&&) noexcept = default;
  Key clone() const { return Key(n_.clone(), n_bits_, e_); }

  const arithmetic::bigint::Modulus<arithmetic::bigint::N>& n() const { return n_; }
  std::size_t n_bits() const { return n_bits_; }
  std::uint64_t e() const { return e_; }
  // k: the modulus length in bytes.
  std::size_t len_bytes() const { return (n_bits_ + 7) / 8; }
  // n and e as minimal big-endian bytes.
  std::vector<std::uint8_t> n_be_bytes() const { return n_.to_be_bytes(); }
  std::vector<std::uint8_t> e_be_bytes() const;

  // RSAEP: input of exactly k bytes, a value in 1 .. n-1. The k result bytes
  // are the last k of the first 8*(limbs of n) bytes of `out`.
  tev::Result<std::span<const std::uint8_t>, Unspecified> exponentiate(
      std::span<const std::uint8_t> input, std::span<std::uint8_t, PUBLIC_OUTPUT_MAX_LEN> out) const;

  // RSAES-OAEP encryption: a ciphertext of exactly k bytes.
  tev::Result<std::vector<std::uint8_t>, Unspecified> encrypt_oaep_bytes_less_safe(
      const OaepEncoding& encoding, std::span<const std::uint8_t> plaintext,
      const rand::SecureRandom& rng) const;

  // m^e mod n for m < n (both plain elements of n); the shared core of the
  // public operation and of the private operation's check.
  arithmetic::bigint::Elem<arithmetic::bigint::N, arithmetic::bigint::Unencoded> exponentiate_elem(
      const arithmetic::bigint::Elem<arithmetic::bigint::N, arithmetic::bigint::Unencoded>& m) const;

 private:
  Key(arithmetic::bigint::Modulus<arithmetic::bigint::N> n, std::size_t n_bits, std::uint64_t e)
      : n_(std::move(n)), n_bits_(n_bits), e_(e) {}

  arithmetic::bigint::Modulus<arithmetic::bigint::N> n_;
  std::size_t n_bits_;
  std::uint64_t e_;
};

}  // namespace tev_primitives::rsa::public_key

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_RSA_PUBLIC_KEY_H_
