// The account secret key text: "A3-ABCDEF-…", version (2 characters), account
// key id (6) and secret characters (25 or 26).
//
// Parsing upper-cases ASCII letters, then keeps only characters of
// kSecretKeyAlphabet (digits 2-9 and letters without I, O, U; dashes, spaces,
// 0, 1 and anything else are dropped), then splits by position. Accepted:
// "A2" with 33 filtered characters, and any version with 34. The stored form
// "<hex>obfus" is the key's bytes XOR tev::settings::kSecretKeyMask, in hex.
#ifndef TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_H_
#define TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/tev-crypto/secret_key_error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-opaque-types/opaque_string.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_crypto::secret_key {

inline constexpr std::string_view kSecretKeyAlphabet = "23456789ABCDEFGHJKLMNPQRSTVWXYZ";

struct SecretKey {
  std::string format;                          // "A3"; sent as "skFormat"
  tev_uuid::Uuid<tev_uuid::AccountKey> id;      // sent as "skid"
  tev::SecretString secret;                     // wiped on release

  // The shapes in order: "A2" + 25 secret characters, "A3" + 26, any + 26.
  // Fails only with BadLength (the filtered length).
  [[nodiscard]] static tev::Result<SecretKey, SecretKeyError> try_from(const tev_opaque_types::OpaqueString& text);
  // The same; `text` is wiped and released afterwards, whatever the result.
  [[nodiscard]] static tev::Result<SecretKey, SecretKeyError> try_from(tev_opaque_types::OpaqueString&& text);
};

// One shape: `version` required (empty: any two characters) and
// `secret_length` secret characters. BadLength with the filtered length, or
// BadVersion with the version found.
[[nodiscard]] tev::Result<SecretKey, SecretKeyError> try_parse(std::string_view text, std::string_view version,
                                                               std::size_t secret_length);

}  // namespace tev_crypto::secret_key

namespace tev_crypto::obfuscation {
// The unmasked text of "<hex>obfus" (each byte XOR the mask, as the character
// of that code point; bytes past the mask's 149 are dropped), or none when the
// suffix is missing or the rest is not hex.
std::optional<tev_opaque_types::OpaqueString> deobfuscate(std::string_view text);
}  // namespace tev_crypto::obfuscation

namespace tev_crypto::secret_key_text {
// The service-account token's "secretKey": a JSON string holding the key or
// its masked form. Failures are reader errors "secret key was not encoded
// correctly" (bad masked form) or the SecretKeyError's text.
tev::Result<secret_key::SecretKey, tev_json::Error> read_secret_key(tev_json::Deserializer& d);
}  // namespace tev_crypto::secret_key_text

#endif  // TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_H_
