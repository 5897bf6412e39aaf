/*
 * Reads the private and public elliptic-curve key records from JSON. The from_text and from_bytes
 * entries pass a whole text to tev_json, while the read_json overloads serve a deserializer that
 * is already running. Each overload fills a default record through one read_record call and
 * returns it after that call succeeds, so a failed read gives the error and no half-filled record.
 */
#include "crypto/tev-jose-keys/jwk_ec.h"

namespace tev_jose_keys::ec {

tev::Result<JwkEc, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkEc>) {
  JwkEc k;
  // The argument order is the array order and the order in which missing members are reported.
  // Moving "d" forward would change both.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"JwkEc"}, tev_json::field("kty", k.kty),
                                tev_json::field("kid", k.kid), tev_json::field("ext", k.ext),
                                tev_json::field("key_ops", k.key_ops), tev_json::field("crv", k.crv),
                                tev_json::field("x", k.x), tev_json::field("y", k.y), tev_json::field("d", k.d)));
  return k;
}

tev::Result<JwkEcPublicKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkEcPublicKey>) {
  JwkEcPublicKey k;
  // "ext" and "key_ops" may fall off the end of an array because they use field_or_default: six
  // values read, five fail since "y" still needs its place.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"JwkEcPublicKey"}, tev_json::field("kty", k.kty),
                                tev_json::field("kid", k.kid), tev_json::field("crv", k.crv),
                                tev_json::field("alg", k.alg), tev_json::field("x", k.x), tev_json::field("y", k.y),
                                tev_json::field_or_default("ext", k.ext),
                                tev_json::field_or_default("key_ops", k.key_ops)));
  return k;
}

tev::Result<JwkEc, tev_json::Error> JwkEc::from_text(std::string_view text) {
  return tev_json::from_text<JwkEc>(text);
}

tev::Result<JwkEc, tev_json::Error> JwkEc::from_bytes(std::span<const std::uint8_t> bytes) {
  // The view borrows the caller's bytes, so this step makes no further copy of private key text.
  return from_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

tev::Result<JwkEcPublicKey, tev_json::Error> JwkEcPublicKey::from_text(std::string_view text) {
  return tev_json::from_text<JwkEcPublicKey>(text);
}

tev::Result<std::optional<JwkEcPublicKey>, tev_json::Error> deserialize_optional_public_key(
    tev_json::Deserializer& d) {
  return tev_json::read<std::optional<JwkEcPublicKey>>(d);
}

}  // namespace tev_jose_keys::ec
