// The RSA JSON Web Key records: a public key {"kty","kid","alg","e","n"} and
// a private key that adds "d", "p", "q", "dp", "dq" and "qi". "ext" and
// "key_ops" are optional in both.
//
// Reading: members in any order, unknown members skipped, a known member given
// twice refused, the first missing required member named in declaration order
// (kty, kid, alg, e, n for the public key; kty, kid, alg, n, e, d, p, q, dp,
// dq, qi for the private key). "kty" is kept as read and never compared with
// "RSA"; what "alg" must be is decided when a key is built from the record.
// Component bytes are wiped when the record is released. Only read, never
// written.
#ifndef TEV_CRYPTO_TEV_JOSE_KEYS_JWK_RSA_H_
#define TEV_CRYPTO_TEV_JOSE_KEYS_JWK_RSA_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose/jwk_common.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_record.h"

namespace tev_jose_keys::rsa {

using tev_jose::jwk::common::JwkKeyComponent;
using tev_jose::jwk::common::KeyAlgorithm;
using tev_jose::jwk::common::KeyOp;
using tev_jose::jwk::common::KeyType;

struct JwkRsaPublicKey {
  KeyType kty = KeyType::RSA;
  tev_crypto_kid::KeyId kid = tev_crypto_kid::KeyId::from_cow("");
  KeyAlgorithm alg = KeyAlgorithm::RSAOAEP256;
  JwkKeyComponent e;
  JwkKeyComponent n;
  std::optional<bool> ext;
  std::optional<std::vector<KeyOp>> key_ops;

  [[nodiscard]] static tev::Result<JwkRsaPublicKey, tev_json::Error> from_text(std::string_view text);
};

struct JwkRsa {
  KeyType kty = KeyType::RSA;
  tev_crypto_kid::KeyId kid = tev_crypto_kid::KeyId::from_cow("");
  KeyAlgorithm alg = KeyAlgorithm::RSAOAEP256;
  JwkKeyComponent n;
  JwkKeyComponent e;
  JwkKeyComponent d;
  JwkKeyComponent p;
  JwkKeyComponent q;
  JwkKeyComponent dp;
  JwkKeyComponent dq;
  JwkKeyComponent qi;
  std::optional<bool> ext;
  std::optional<std::vector<KeyOp>> key_ops;

  // Reads a whole JSON text (the decrypted private key of a keyset).
  [[nodiscard]] static tev::Result<JwkRsa, tev_json::Error> from_text(std::string_view text);
  [[nodiscard]] static tev::Result<JwkRsa, tev_json::Error> from_bytes(std::span<const std::uint8_t> bytes);
};

tev::Result<JwkRsaPublicKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkRsaPublicKey>);
tev::Result<JwkRsa, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkRsa>);

// A public key member that may be null: null gives none.
tev::Result<std::optional<JwkRsaPublicKey>, tev_json::Error> deserialize_optional_public_key(
    tev_json::Deserializer& d);

}  // namespace tev_jose_keys::rsa

#endif  // TEV_CRYPTO_TEV_JOSE_KEYS_JWK_RSA_H_
