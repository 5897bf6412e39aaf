/*
 * Converts document attributes, with their signing and encryption keys, between stored JSON and
 * typed values. Loading needs a valid nonce; other members that don't read fall back to empty,
 * zero or none. Both key loaders go through read_jwk_parts, and the encryption key must also pass
 * encryption_key_of. Saving runs the same readers with logging off, so that an empty value need
 * not overwrite a stored member that could not be read, if the KeepUnread argument asks for that.
 */
#include "model/tev-model-item/json/key_objects.h"

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-log/log.h"
#include "model/tev-model-item/json/json_edit.h"

namespace tev_model_item::json {

namespace {

using tev_jose::jwk::common::KeyAlgorithm;

// Gives 0 for an absent member and for anything not held as an unsigned number: -1, 5.0 and "5"
// all read as 0.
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
  // The read error is dropped here. The caller reports the failure, since it knows which key
  // object the value belongs to.
  tev::Result<KeyAlgorithm, tev_json::Error> read = tev_json::from_value<KeyAlgorithm>(value);
  if (!read.has_value()) return std::nullopt;
  return read.value();
}

namespace {

// Checks alg, then kid, then k, and stops at the first failure, so an object with several bad
// members logs one warning, for the earliest. Pass false for log when merely probing a stored
// object, as saving does.
std::optional<JwkParts> read_jwk_parts(const Json& object, std::string_view key, bool log) {
  const Json* jwk = tev_json::get_member(object, key);
  if (jwk == nullptr || !jwk->is_object()) return std::nullopt;

  const Json* alg_value = tev_json::get_member(*jwk, "alg");
  // A missing "alg" and an unreadable one end the same way, with no algorithm and the same
  // warning.
  std::optional<KeyAlgorithm> alg = alg_value != nullptr ? read_key_algorithm(*alg_value) : std::nullopt;
  if (!alg.has_value()) {
    if (log) TEV_LOG_WARN("invalid alg value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  const Json* kid = tev_json::get_member(*jwk, "kid");
  if (kid == nullptr || !kid->is_string()) {
    if (log) TEV_LOG_WARN("invalid kid value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> bytes = load_bytes(*jwk, "k");
  if (!bytes.has_value()) {
    if (log) TEV_LOG_WARN("invalid key value for json key: {}", tev_log::display(key));
    return std::nullopt;
  }
  // get_ref throws if the value is not a string, so the kid check above has to stay ahead of it.
  JwkParts parts{tev_crypto_kid::KeyId::from_text(kid->get_ref<const Json::string_t&>()), *alg,
                 tev::SecretBytes(std::span<const std::uint8_t>(*bytes))};
  // A vector does not clear its memory when freed, so the decoded key bytes are wiped by hand.
  // This must come after parts is built, because the SecretBytes is constructed from this buffer.
  tev::internal::secure_wipe(bytes->data(), bytes->size());
  return parts;
}

}  // namespace

std::optional<JwkParts> load_jwk_parts(const Json& object, std::string_view key) {
  return read_jwk_parts(object, key, true);
}

std::optional<DocumentSigningKey> load_signing_jwk(const Json& object) {
  std::optional<JwkParts> parts = load_jwk_parts(object, "signingKey");
  if (!parts.has_value()) return std::nullopt;
  return DocumentSigningKey(
      tev_crypto_item_keys::ItemDocumentSigningKey::construct_from_item(parts->kid, std::move(parts->key)));
}

namespace {

// Shared by loading and by the check made before saving, so both agree on which stored encryption
// keys are usable. Parts that read well can still fail here, when the algorithm and bytes don't
// make a key.
std::optional<DocumentEncryptionKey> encryption_key_of(std::optional<JwkParts> parts) {
  if (!parts.has_value()) return std::nullopt;
  auto key = tev_crypto_item_keys::ItemDocumentEncryptionKey::construct_from_item(parts->alg, parts->kid,
                                                                                  parts->key.span());
  if (!key.has_value()) return std::nullopt;
  return DocumentEncryptionKey(std::move(key).value());
}

// Whether the stored member K could not give its key (another JSON type, or
// an object the reader takes nothing from). Silent.
bool unusable_key_object(const Json& object, std::string_view key) {
  // The stricter check is chosen by member name. A signing key needs nothing beyond its parts,
  // because load_signing_jwk has no later step that can fail.
  if (key == "encryptionKey") return !encryption_key_of(read_jwk_parts(object, key, false)).has_value();
  return !read_jwk_parts(object, key, false).has_value();
}

void save_key_object(Json& object, std::string_view key, std::optional<tev_json::Json> jwk, KeepUnread keep) {
  if (jwk.has_value()) {
    tev_json::set_member(object, key, std::move(*jwk));
    return;
  }
  // Must run before the removal, while the stored member can still be examined. The argument true
  // says there is no new value to write. The callback ignores the member it is handed because the
  // reader looks it up again from the parent object and key.
  if (keep.keeps(object, key, true, [&](const Json&) { return unusable_key_object(object, key); })) return;
  remove_key(object, key);
}

}  // namespace

std::optional<DocumentEncryptionKey> load_encryption_jwk(const Json& object) {
  return encryption_key_of(load_jwk_parts(object, "encryptionKey"));
}

void save_signing_jwk(Json& object, std::string_view key, const std::optional<DocumentSigningKey>& value,
                      KeepUnread keep) {
  save_key_object(object, key,
                  value.has_value() ? std::optional<Json>(value->key().to_jwk().to_json_object()) : std::nullopt, keep);
}

void save_encryption_jwk(Json& object, std::string_view key, const std::optional<DocumentEncryptionKey>& value,
                         KeepUnread keep) {
  save_key_object(object, key,
                  value.has_value() ? std::optional<Json>(value->key().key().to_jwk().to_json_object()) : std::nullopt,
                  keep);
}

// Agrees with load_document_attributes, which turns absent bytes into an empty vector that
// try_from then rejects.
bool nonce_reads(const Json& object) {
  const auto bytes = load_bytes(object, "nonce");
  return bytes.has_value() && tev_crypto_nonce::DecryptionNonce::try_from(*bytes).has_value();
}

namespace {

// Applies the rule of load_size to a member already found, so both treat the same stored values as
// zero.
std::uint64_t stored_size(const Json& member) {
  return member.is_number_unsigned() ? member.get<std::uint64_t>() : 0;
}


}  // namespace

// New members are appended, so on an empty object the order of these statements becomes the order
// of the output. For the guarded members, an empty value is the same one loading falls back to;
// keeping the stored member then preserves data that did not read.
void update_document_attributes(Json& object, const DocumentAttributes& attributes, KeepUnread keep) {
  if (!keep.keeps(object, "fileName", attributes.file_name.empty(), not_a_string)) {
    update_json_str(object, "fileName", attributes.file_name);
  }
  // An absent id removes the member, unlike an empty file name, which is written as "".
  if (attributes.document_id.has_value()) {
    update_json_str(object, "documentId", attributes.document_id->as_str());
  } else if (!keep.keeps(object, "documentId", true, not_a_string)) {
    remove_key(object, "documentId");
  }
  for (auto [key, size] : {std::pair<std::string_view, std::uint64_t>{"unencryptedSize", attributes.unencrypted_size},
                           {"encryptedSize", attributes.encrypted_size}}) {
    // With keeping on and a new size of 0, a stored "big" stays because it also loads as 0, but a
    // stored 10 was readable and is overwritten with 0.
    if (keep.keeps(object, key, size == 0, [](const Json& m) { return stored_size(m) == 0; })) continue;
    // Built from a 64-bit unsigned value, so the number is held as unsigned, which load_size
    // requires.
    tev_json::set_member(object, key, Json(size));
  }
  if (!keep.keeps(object, "integrityHash", attributes.integrity_hash.empty(), undecodable_bytes)) {
    save_vec_to_base64url(object, "integrityHash", std::span<const std::uint8_t>(attributes.integrity_hash));
  }
  // Needs no keep check: the attributes hold a nonce by value, and loading gives no attributes
  // without a valid one.
  save_vec_to_base64url(object, "nonce", attributes.nonce.bytes());
  save_signing_jwk(object, "signingKey", attributes.signing_key, keep);
  save_encryption_jwk(object, "encryptionKey", attributes.encryption_key, keep);
}

std::optional<DocumentAttributes> load_document_attributes(const Json& object) {
  // The nonce is checked first, so an object without a usable one returns before the keys are read
  // and logs no key warnings.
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
  // A key that fails to load leaves its field empty and does not fail the whole load. The signing
  // key is read first, so its warning precedes one for the encryption key.
  attributes.signing_key = load_signing_jwk(object);
  attributes.encryption_key = load_encryption_jwk(object);
  return attributes;
}

}  // namespace tev_model_item::json
