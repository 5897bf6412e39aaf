// RSA key pairs: two-prime private keys loaded from PKCS#8, an RSAPrivateKey
// or separate components after a fixed sequence of consistency checks, with
// the CRT private operation (checked against the public exponent before any
// result is released) and RSAES-OAEP decryption.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_RSA_KEY_PAIR_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_RSA_KEY_PAIR_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/der.h"
#include "crypto/tev-primitives/error.h"
#include "crypto/tev-primitives/oaep.h"
#include "crypto/tev-primitives/rsa_bounds.h"
#include "crypto/tev-primitives/rsa_public_key.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_primitives::rsa::keypair {

// The largest ciphertext decryption accepts (4096 bits).
inline constexpr std::size_t PRIVATE_INPUT_MAX_LEN = 512;

// Borrowed big-endian components.
struct Components {
  std::span<const std::uint8_t> n;
  std::span<const std::uint8_t> e;
  std::span<const std::uint8_t> d;
  std::span<const std::uint8_t> p;
  std::span<const std::uint8_t> q;
  std::span<const std::uint8_t> dP;
  std::span<const std::uint8_t> dQ;
  std::span<const std::uint8_t> qInv;
};

// Bounds of private keys: 2048 to 4096 bits, e >= 65537.
class KeyPairBounds final : public Bounds {
 public:
  std::size_t n_min_bits() const override { return 2048; }
  std::size_t n_max_bits() const override { return 4096; }
  std::uint64_t e_min_value() const override { return 65537; }
};
extern const KeyPairBounds KEY_PAIR_BOUNDS;

// One prime with its CRT exponent.
template <class M>
struct PrivatePrime {
  arithmetic::bigint::Modulus<M> modulus;
  arithmetic::bigint::PrivateExponent<M> exponent;
};

class RsaKeyPair {
 public:
  // A PKCS#8 document (version 0, rsaEncryption with NULL parameters).
  static tev::Result<RsaKeyPair, KeyRejected> from_pkcs8(std::span<const std::uint8_t> pkcs8);
  // A reader over the content of an RSAPrivateKey SEQUENCE.
  static tev::Result<RsaKeyPair, KeyRejected> from_der_reader(io::Reader& reader);
  // The whole DER RSAPrivateKey (one SEQUENCE, nothing after it).
  static tev::Result<RsaKeyPair, KeyRejected> from_der(std::span<const std::uint8_t> der);
  static tev::Result<RsaKeyPair, KeyRejected> try_from(const Components& components) {
    return try_from_(components);
  }
  // The consistency checks, in order; the first failure decides the reason.
  static tev::Result<RsaKeyPair, KeyRejected> try_from_(const Components& components);

  RsaKeyPair(RsaKeyPair&&) noexcept = default;
  RsaKeyPair& operator=(RsaKeyPair&&) noexcept = default;

  const public_key::Key& public_key() const { return public_key_; }

  // The CRT private operation on a buffer of k bytes; on failure the buffer
  // is unchanged.
  tev::Result<void, Unspecified> rsa_private_in_place(std::span<std::uint8_t> buffer) const;

  // RSAES-OAEP decryption.
  tev::Result<tev::SecretBytes, Unspecified> decrypt_oaep_bytes_less_safe(
      const OaepEncoding& encoding, std::span<const std::uint8_t> ciphertext) const;

 private:
  RsaKeyPair(PrivatePrime<arithmetic::bigint::P> p, PrivatePrime<arithmetic::bigint::Q> q,
             arithmetic::bigint::Elem<arithmetic::bigint::P, arithmetic::bigint::R> q_inv,
             arithmetic::bigint::Modulus<arithmetic::bigint::QQ> qq,
             arithmetic::bigint::Elem<arithmetic::bigint::N, arithmetic::bigint::R> q_mod_n,
             public_key::Key public_key)
      : p_(std::move(p)),
        q_(std::move(q)),
        q_inv_(std::move(q_inv)),
        qq_(std::move(qq)),
        q_mod_n_(std::move(q_mod_n)),
        public_key_(std::move(public_key)) {}

  PrivatePrime<arithmetic::bigint::P> p_;
  PrivatePrime<arithmetic::bigint::Q> q_;
  arithmetic::bigint::Elem<arithmetic::bigint::P, arithmetic::bigint::R> q_inv_;
  arithmetic::bigint::Modulus<arithmetic::bigint::QQ> qq_;
  arithmetic::bigint::Elem<arithmetic::bigint::N, arithmetic::bigint::R> q_mod_n_;
  public_key::Key public_key_;
};

// The DER RSAPublicKey: SEQUENCE { INTEGER n, INTEGER e }.
class RsaSubjectPublicKey {
 public:
  static RsaSubjectPublicKey from(const public_key::Key& key);
  std::span<const std::uint8_t> as_bytes() const { return der_; }

 private:
  explicit RsaSubjectPublicKey(std::vector<std::uint8_t> der) : der_(std::move(der)) {}
  std::vector<std::uint8_t> der_;
};

namespace signing {
// A key pair with its DER public key.
class RsaKeyPair {
 public:
  static tev::Result<RsaKeyPair, KeyRejected> from_pkcs8(std::span<const std::uint8_t> pkcs8);
  const keypair::RsaKeyPair& key_pair() const { return key_pair_; }
  const RsaSubjectPublicKey& public_key() const { return public_key_; }

 private:
  RsaKeyPair(keypair::RsaKeyPair key_pair, RsaSubjectPublicKey public_key)
      : key_pair_(std::move(key_pair)), public_key_(std::move(public_key)) {}
  keypair::RsaKeyPair key_pair_;
  RsaSubjectPublicKey public_key_;
};
}  // namespace signing

}  // namespace tev_primitives::rsa::keypair

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_RSA_KEY_PAIR_H_
