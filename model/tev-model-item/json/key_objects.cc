#include "model/tev-model-item/json/key_objects.h"

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-log/log.h"
#include "model/tev-model-item/json/json_edit.h"

namespace tev_model_item::json {

namespace {

using tev_jose::jwk::common::KeyAlgorithm;

std::uint64_t load_size(const Json& object, std::string_view key) {
  const Json* value = tev_json::get_member(object, key);
  if (value == nullptr || !value->is_number_unsigned()) return 0;
  return value->get<std::uint64_t>();
}

}  // namespace

std::optional<KeyAlgorithm> read_key_algorithm(const Json& alg) {
  // The reader over a value also takes a variant's position; stored keys name it.
  if (!alg.is_string() && !alg.is_object()) return std::nullopt;
  tev_json::Value value = tev_json::to_value(alg);
  tev::Result<KeyAlgorithm, tev_json::Error> read = tev_json::from_value<KeyAlgorithm>(value);
  if (!read.has_value()) return std::nullopt;
  return read.value();
}

std::optional<JwkParts> load_jwk_parts(const Json& object, std::string_view key) {
  const Json* jwk = tev_json::get_member(object, key);
  if (jwk == nullptr || !jwk->is_object()) return std::nullopt;

  const Json* alg_value = tev_json::get_member(*jwk, "alg");
  std::optional<KeyAlgorithm> alg = alg_value != nullptr ? read_key_algorithm(*alg_value) : std::nullopt;
  if (!alg.has_value()) {
    TEV_LOG_WARN("invalid alg value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  const Json* kid = tev_json::get_member(*jwk, "kid");
  if (kid == nullptr || !kid->is_string()) {
    TEV_LOG_WARN("invalid kid value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> bytes = load_bytes(*jwk, "k");
  if (!bytes.has_value()) {
    TEV_LOG_WARN("invalid key value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  JwkParts parts{tev_crypto_kid::KeyId::from_text(kid->get_ref<const Json::string_t&>()), *alg,
                 tev::SecretBytes(std::span<const std::uint8_t>(*bytes))};
  tev::internal::secure_wipe(bytes->data(), bytes->size());
  return parts;
}

std::optional<DocumentSigningKey> load_signing_jwk(const Json& object) {
  std::optional<JwkParts> parts = load_jwk_parts(object, "signingKey");
  if (!parts.has_value()) return std::nullopt;
  return DocumentSigningKey(
      tev_crypto_item_keys::ItemDocumentSigningKey::construct_from_item(parts->kid, std::move(parts->key)));
}

std::optional<DocumentEncryptionKey> load_encryption_jwk(const Json& object) {
  std::optional<JwkParts> parts = load_jwk_parts(object, "encryptionKey");
  if (!parts.has_value()) return std::nullopt;
  auto key = tev_crypto_item_keys::ItemDocumentEncryptionKey::construct_from_item(parts->alg, parts->kid,
                                                                                  parts->key.span());
  if (!key.has_value()) return std::nullopt;
  return DocumentEncryptionKey(std::move(key).value());
}

std::optional<DocumentAttributes> load_document_attributes(const Json& object) {
  const std::vector<std::uint8_t> nonce_bytes = load_bytes(object, "nonce").value_or(std::vector<std::uint8_t>());
  auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(nonce_bytes);
  if (!nonce.has_value()) return std::nullopt;
  DocumentAttributes attributes{
      .encryption_key = std::nullopt,
      .signing_key = std::nullopt,
      .file_name = load_string(object, "fileName").value_or(std::string()),
      .integrity_hash = load_bytes(object, "integrityHash").value_or(std::vector<std::uint8_t>()),
      .document_id = load_uuid<tev_uuid::File>(object, "documentId"),
      .unencrypted_size = load_size(object, "unencryptedSize"),
      .encrypted_size = load_size(object, "encryptedSize"),
      .nonce = nonce.value(),
  };
  attributes.signing_key = load_signing_jwk(object);
  attributes.encryption_key = load_encryption_jwk(object);
  return attributes;
}

}  // namespace tev_model_item::json
