// P-256 signing key pairs of keysets, built from their private JWK.
//
// EcdsaKeyPair::try_from checks, in this order: "kty" EC (else
// WrongKeyType(EC)); "crv" P-256 (else WrongKeyCurve(P256)); "key_ops", when
// present, contains "sign" (else KeyOperationNotAllowed(Sign)); then
// BadEcKeyFields for: no "y", a coordinate or "d" longer than 32 bytes, a
// scalar that is zero or not below the group order (compared in constant
// time), a point that is not on the curve or is not d times the base point.
// The key pair is OpenSSL's (ECDSA P-256 with SHA-256); nothing signs with it
// yet. Immutable; the JWK it came from is kept and wiped with it.
#ifndef TEV_CRYPTO_TEV_CRYPTO_EC_ECDSA_KEY_PAIR_H_
#define TEV_CRYPTO_TEV_CRYPTO_EC_ECDSA_KEY_PAIR_H_

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "crypto/tev-crypto/error.h"
#include "crypto/tev-jose-keys/jwk_ec.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_crypto_ec {

inline constexpr std::size_t kP256PointLen = 65;
inline constexpr std::size_t kP256ScalarLen = 32;

// 04 || x || y, each coordinate left-padded to 32 bytes; BadEcKeyFields when
// one is longer.
[[nodiscard]] tev::Result<std::array<std::uint8_t, kP256PointLen>, tev_crypto::Error> process_p256_public_key(
    std::span<const std::uint8_t> x, std::span<const std::uint8_t> y);
// d left-padded to 32 bytes; BadEcKeyFields when longer.
[[nodiscard]] tev::Result<tev::SecretBytes, tev_crypto::Error> process_p256_private_key(
    std::span<const std::uint8_t> d);

namespace internal {
struct PkeyDeleter {
  void operator()(void* pkey) const;
};
}  // namespace internal

class EcdsaKeyPair {
 public:
  [[nodiscard]] static tev::Result<EcdsaKeyPair, tev_crypto::Error> try_from(tev_jose_keys::ec::JwkEc jwk);

  EcdsaKeyPair(EcdsaKeyPair&&) noexcept = default;
  EcdsaKeyPair& operator=(EcdsaKeyPair&&) noexcept = default;

  const std::string& key_id() const { return kid_; }
  const tev_jose_keys::ec::JwkEc& jwk() const { return jwk_; }
  // The uncompressed public point.
  const std::array<std::uint8_t, kP256PointLen>& public_point() const { return public_point_; }

  // The public point must be the private scalar times the base point.
  [[nodiscard]] tev::Result<void, tev_crypto::Error> validate_public_key() const;

 private:
  EcdsaKeyPair(std::string kid, tev_jose_keys::ec::JwkEc jwk, std::unique_ptr<void, internal::PkeyDeleter> pkey,
               std::array<std::uint8_t, kP256PointLen> point)
      : kid_(std::move(kid)), jwk_(std::move(jwk)), pkey_(std::move(pkey)), public_point_(point) {}

  std::string kid_;
  tev_jose_keys::ec::JwkEc jwk_;
  std::unique_ptr<void, internal::PkeyDeleter> pkey_;  // EVP_PKEY
  std::array<std::uint8_t, kP256PointLen> public_point_;
};

}  // namespace tev_crypto_ec

#endif  // TEV_CRYPTO_TEV_CRYPTO_EC_ECDSA_KEY_PAIR_H_
