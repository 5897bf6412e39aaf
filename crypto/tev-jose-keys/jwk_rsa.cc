/*
 * Reads the RSA public and private key records from JSON. The from_text and from_bytes entries
 * start from a complete text, and the read_json overloads fill a record from a running
 * deserializer, member by member, through read_record. A failure in any member ends the read with
 * that error in place of a record.
 */
#include "crypto/tev-jose-keys/jwk_rsa.h"

namespace tev_jose_keys::rsa {

tev::Result<JwkRsaPublicKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkRsaPublicKey>) {
  JwkRsaPublicKey k;
  // Here "e" comes before "n", the reverse of the private record. The order decides array
  // positions and which missing member is named, so the two lists must not be aligned casually.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"JwkRsaPublicKey"}, tev_json::field("kty", k.kty),
                                tev_json::field("kid", k.kid), tev_json::field("alg", k.alg),
                                tev_json::field("e", k.e), tev_json::field("n", k.n),
                                tev_json::field_or_default("ext", k.ext),
                                tev_json::field_or_default("key_ops", k.key_ops)));
  return k;
}

tev::Result<JwkRsa, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkRsa>) {
  JwkRsa k;
  // Eleven required members come first and the two that may be absent come last, so an array can
  // end after "qi".
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"JwkRsa"}, tev_json::field("kty", k.kty), tev_json::field("kid", k.kid),
      tev_json::field("alg", k.alg), tev_json::field("n", k.n), tev_json::field("e", k.e),
      tev_json::field("d", k.d), tev_json::field("p", k.p), tev_json::field("q", k.q), tev_json::field("dp", k.dp),
      tev_json::field("dq", k.dq), tev_json::field("qi", k.qi), tev_json::field_or_default("ext", k.ext),
      tev_json::field_or_default("key_ops", k.key_ops)));
  return k;
}

tev::Result<JwkRsaPublicKey, tev_json::Error> JwkRsaPublicKey::from_text(std::string_view text) {
  return tev_json::from_text<JwkRsaPublicKey>(text);
}

tev::Result<JwkRsa, tev_json::Error> JwkRsa::from_text(std::string_view text) {
  return tev_json::from_text<JwkRsa>(text);
}

tev::Result<JwkRsa, tev_json::Error> JwkRsa::from_bytes(std::span<const std::uint8_t> bytes) {
  // Reinterprets the bytes in place, without a second buffer of private key text to wipe.
  return from_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

tev::Result<std::optional<JwkRsaPublicKey>, tev_json::Error> deserialize_optional_public_key(
    tev_json::Deserializer& d) {
  return tev_json::read<std::optional<JwkRsaPublicKey>>(d);
}

}  // namespace tev_jose_keys::rsa
