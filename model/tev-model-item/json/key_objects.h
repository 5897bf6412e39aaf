// Readers of document attributes and of the key objects they hold.
//
// A key object ("signingKey", "encryptionKey") is {"alg", "kid", "k", ...}:
// "alg" a key algorithm name (a string, or an object whose one key names it),
// "kid" the key id text, "k" the key bytes (Base64url, then Base64). A key
// object that is absent or not an object gives no key silently; one that is
// an object but unusable gives no key after one warn record naming the key:
// "invalid alg value for json key: K", "invalid kid value ...", "invalid key value ...".
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_KEY_OBJECTS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_KEY_OBJECTS_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose/jwk_common.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/document_keys.h"
#include "model/tev-model-item/json/json_edit.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item::json {

struct JwkParts {
  tev_crypto_kid::KeyId kid;
  tev_jose::jwk::common::KeyAlgorithm alg;
  tev::SecretBytes key;
};

// The key algorithm of an "alg" value: a name as a string, or an object whose
// single key is the name; none for anything else (a number included).
std::optional<tev_jose::jwk::common::KeyAlgorithm> read_key_algorithm(const Json& alg);

std::optional<JwkParts> load_jwk_parts(const Json& object, std::string_view key);
// From "signingKey" (the algorithm must read although the key does not use it).
std::optional<DocumentSigningKey> load_signing_jwk(const Json& object);
// From "encryptionKey"; none, silently, when the parts do not make an AES-256-GCM key.
std::optional<DocumentEncryptionKey> load_encryption_jwk(const Json& object);

// Reads a "documentAttributes" object (or a file field's "v"). None when the
// nonce is not 12 or 16 bytes (absent included); nothing is logged for that.
std::optional<DocumentAttributes> load_document_attributes(const Json& object);

// Whether the object's "nonce" makes a 12- or 16-byte nonce.
bool nonce_reads(const Json& object);

// Writers. A key: its plain symmetric JWK under `key`, replacing the stored
// value whole. No key: the member is removed (kept when the rule of `keep`
// says the stored one did not read).
void save_signing_jwk(Json& object, std::string_view key, const std::optional<DocumentSigningKey>& value,
                      KeepUnread keep = KeepUnread::off());
void save_encryption_jwk(Json& object, std::string_view key, const std::optional<DocumentEncryptionKey>& value,
                         KeepUnread keep = KeepUnread::off());

// Writes the eight members in order: fileName, documentId, unencryptedSize,
// encryptedSize, integrityHash, nonce, signingKey, encryptionKey.
void update_document_attributes(Json& object, const DocumentAttributes& attributes,
                                KeepUnread keep = KeepUnread::off());

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_KEY_OBJECTS_H_
