// RSA keys of the account: RsaPublicKey wraps short secrets (vault keys) into
// RSA-OAEP envelopes for the holder of the private key, RsaKeyPair opens them.
//
//   TEV_ASSIGN_OR_RETURN(RsaKeyPair pair, RsaKeyPair::from_jwk(std::move(jwk)));
//   TEV_ASSIGN_OR_RETURN(tev::SecretBytes key_json, pair.decrypt(envelope));
//
// The key's "alg" picks the OAEP variant: "RSA-OAEP" is SHA-1 (older keys),
// "RSA-OAEP-256" SHA-256; every other value is WrongKeyType(RSA). Public keys
// take 2048 to 8192-bit moduli, key pairs 2048 to 4096 bits; e >= 65537 for
// both (RsaInvalidPublicKey with the rejection reason otherwise).
//
// Decryption refuses first by key operations (a key pair with "key_ops" that
// lack "decrypt" opens nothing), then an envelope whose "kid" or "enc" is not
// the key's (RsaDecryptFailed), then one without "data"
// (InvalidDataToDecrypt). Every OAEP failure is the same RsaDecryptFailed.
// Both types are immutable and may be shared between threads.
#ifndef TEV_CRYPTO_TEV_CRYPTO_RSA_RSA_KEYS_H_
#define TEV_CRYPTO_TEV_CRYPTO_RSA_RSA_KEYS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto/error.h"
#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "crypto/tev-primitives/oaep.h"
#include "crypto/tev-primitives/rsa_key_pair.h"
#include "crypto/tev-primitives/rsa_public_key.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_crypto_rsa {

using tev_jose::jwk::common::KeyAlgorithm;
using tev_jose::jwk::common::KeyOp;

class RsaPublicKey {
 public:
  // alg first (WrongKeyType(RSA) before n and e are looked at), then the key.
  [[nodiscard]] static tev::Result<RsaPublicKey, tev_crypto::Error> try_from(
      const tev_jose_keys::rsa::JwkRsaPublicKey& jwk);

  RsaPublicKey(RsaPublicKey&&) noexcept = default;
  RsaPublicKey& operator=(RsaPublicKey&&) noexcept = default;
  RsaPublicKey clone() const { return RsaPublicKey(kid_, *encoding_, key_.clone()); }

  const tev_crypto_kid::KeyId& key_id() const { return kid_; }
  // "RSA-OAEP" (SHA-1) or "RSA-OAEP-256".
  KeyAlgorithm algorithm() const;
  const tev_primitives::rsa::OaepEncoding& encoding() const { return *encoding_; }
  std::vector<std::uint8_t> modulus() const { return key_.n_be_bytes(); }
  std::vector<std::uint8_t> public_exponent() const { return key_.e_be_bytes(); }

  // RSAES-OAEP with a fresh seed: an envelope with only cty, kid, enc and
  // data (k bytes). Too long a plaintext or no randomness: RsaEncryptFailed.
  [[nodiscard]] tev::Result<tev_crypto_jweb::JweB, tev_crypto::Error> encrypt(
      std::span<const std::uint8_t> plaintext) const;

 private:
  friend class RsaKeyPair;
  RsaPublicKey(tev_crypto_kid::KeyId kid, const tev_primitives::rsa::OaepEncoding& encoding,
               tev_primitives::rsa::public_key::Key key)
      : kid_(std::move(kid)), encoding_(&encoding), key_(std::move(key)) {}

  tev_crypto_kid::KeyId kid_;
  const tev_primitives::rsa::OaepEncoding* encoding_;
  tev_primitives::rsa::public_key::Key key_;
};

class RsaKeyPair {
 public:
  // The components are checked first (RsaInvalidPublicKey, also for a bad
  // private component), then alg (WrongKeyType(RSA)). The record lives on in
  // the key pair; on failure it is released and its components wiped.
  [[nodiscard]] static tev::Result<RsaKeyPair, tev_crypto::Error> from_jwk(tev_jose_keys::rsa::JwkRsa jwk);

  RsaKeyPair(RsaKeyPair&&) noexcept = default;
  RsaKeyPair& operator=(RsaKeyPair&&) noexcept = default;

  const tev_crypto_kid::KeyId& key_id() const { return jwk_.kid; }
  KeyAlgorithm algorithm() const { return jwk_.alg; }
  const std::optional<std::vector<KeyOp>>& key_ops() const { return jwk_.key_ops; }
  const tev_jose_keys::rsa::JwkRsa& jwk() const { return jwk_; }
  // The public half: same key id, variant, modulus and exponent.
  RsaPublicKey public_key() const;

  [[nodiscard]] tev::Result<tev::SecretBytes, tev_crypto::Error> decrypt(
      const tev_crypto_jweb::JweB& envelope) const;

 private:
  RsaKeyPair(tev_jose_keys::rsa::JwkRsa jwk, const tev_primitives::rsa::OaepEncoding& encoding,
             tev_primitives::rsa::keypair::RsaKeyPair key)
      : jwk_(std::move(jwk)), encoding_(&encoding), key_(std::move(key)) {}

  tev_jose_keys::rsa::JwkRsa jwk_;
  const tev_primitives::rsa::OaepEncoding* encoding_;
  tev_primitives::rsa::keypair::RsaKeyPair key_;
};

}  // namespace tev_crypto_rsa

#endif  // TEV_CRYPTO_TEV_CRYPTO_RSA_RSA_KEYS_H_
