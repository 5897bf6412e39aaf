// The symmetric JSON Web Key record:
//   {"kty":"oct","kid":"…","alg":"A256GCM","k":"<base64url>","ext":true,"key_ops":["encrypt","decrypt"]}
//
// Only "kid" is required. Reading skips unknown members, refuses a known one
// given twice, and also takes the array form [kty, kid, alg, k, ext, key_ops]
// (at least up to k). The record checks nothing else ("kty" may be any type);
// converters say what they need. Writing: kty and alg only when present, kid,
// k and ext always (null when none), key_ops only when present.
#ifndef TEV_CRYPTO_TEV_JOSE_JWK_SYMMETRIC_H_
#define TEV_CRYPTO_TEV_JOSE_JWK_SYMMETRIC_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose/jwk_common.h"
#include "foundation/tev-json/json_document.h"

namespace tev_jose::jwk::symmetric {

struct Jwk {
  std::optional<common::KeyType> kty;
  tev_crypto_kid::KeyId kid = tev_crypto_kid::KeyId::from_cow("");
  std::optional<common::KeyAlgorithm> alg;
  std::optional<common::JwkKeyComponent> k;
  std::optional<bool> ext;
  std::optional<std::vector<common::KeyOp>> key_ops;

  // Reads a whole JSON text.
  [[nodiscard]] static tev::Result<Jwk, tev_json::Error> from_text(std::string_view text);
  [[nodiscard]] static tev::Result<Jwk, tev_json::Error> from_bytes(std::span<const std::uint8_t> bytes);
  // Compact JSON text (secret: it holds the key).
  [[nodiscard]] tev::Result<std::string, tev_json::Error> to_text() const;
  // The same members, in the same order, as a JSON object value.
  tev_json::Json to_json_object() const;
};

tev::Result<Jwk, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Jwk>);
void write_json(tev_json::Writer& w, const Jwk& jwk);

}  // namespace tev_jose::jwk::symmetric

#endif  // TEV_CRYPTO_TEV_JOSE_JWK_SYMMETRIC_H_
