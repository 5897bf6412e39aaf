// The elliptic-curve JSON Web Key records of P-256 signing keys: the private
// key JwkEc {"kty","kid","ext","key_ops","crv","x","y","d"} and the public key
// JwkEcPublicKey {"kty","kid","crv","alg","x","y","ext","key_ops"}.
//
// Reading: members in any order, unknown members skipped, a known member given
// twice refused, the first missing required member named in declaration order
// (kty, kid, crv, x, d; kty, kid, crv, x). "y" is optional in both records
// (a usable private key needs it). The array form holds the values in
// declaration order: all eight for JwkEc, at least up to "y" for
// JwkEcPublicKey. "kid" is plain text here, not a key id. Component bytes are
// wiped when the record is released. Only read, never written.
#ifndef TEV_CRYPTO_TEV_JOSE_KEYS_JWK_EC_H_
#define TEV_CRYPTO_TEV_JOSE_KEYS_JWK_EC_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-jose/jwk_common.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_record.h"

namespace tev_jose_keys::ec {

using tev_jose::jwk::common::JwkKeyComponent;
using tev_jose::jwk::common::KeyAlgorithm;
using tev_jose::jwk::common::KeyOp;
using tev_jose::jwk::common::KeyType;
using tev_jose::jwk::common::NamedCurve;

struct JwkEc {
  KeyType kty = KeyType::EC;
  std::string kid;
  std::optional<bool> ext;
  std::optional<std::vector<KeyOp>> key_ops;
  NamedCurve crv = NamedCurve::P256;
  JwkKeyComponent x;
  std::optional<JwkKeyComponent> y;
  JwkKeyComponent d;

  [[nodiscard]] static tev::Result<JwkEc, tev_json::Error> from_text(std::string_view text);
  [[nodiscard]] static tev::Result<JwkEc, tev_json::Error> from_bytes(std::span<const std::uint8_t> bytes);
};

struct JwkEcPublicKey {
  KeyType kty = KeyType::EC;
  std::string kid;
  NamedCurve crv = NamedCurve::P256;
  std::optional<KeyAlgorithm> alg;
  JwkKeyComponent x;
  std::optional<JwkKeyComponent> y;
  std::optional<bool> ext;
  std::optional<std::vector<KeyOp>> key_ops;

  [[nodiscard]] static tev::Result<JwkEcPublicKey, tev_json::Error> from_text(std::string_view text);
};

tev::Result<JwkEc, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkEc>);
tev::Result<JwkEcPublicKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkEcPublicKey>);

// The optional "spubKey" of a keyset record: null gives none.
tev::Result<std::optional<JwkEcPublicKey>, tev_json::Error> deserialize_optional_public_key(
    tev_json::Deserializer& d);

}  // namespace tev_jose_keys::ec

#endif  // TEV_CRYPTO_TEV_JOSE_KEYS_JWK_EC_H_
