/*
 * Turns one encrypted item record into an Item. Each of its two envelopes is decrypted with the
 * vault's key, parsed as JSON and kept as a shared read-only document; the plain fields of the
 * record become the metadata. Nothing is built until both documents have been read, so a failure
 * never yields a partly filled item.
 */
#include "sdk/tev-sdk-decrypted-item-api/decrypt_item.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/tev-json/json_document.h"

namespace tev_sdk_decrypted_item_api {
namespace {

// A decrypted document: a JSON object, or none.
std::optional<tev_json::Json> read_object(const tev::SecretBytes& plain) {
  // Only a view of the decrypted bytes, without a copy, so `plain` has to stay alive until parsing
  // is done.
  const std::string_view text(reinterpret_cast<const char*>(plain.span().data()), plain.span().size());
  auto document = tev_json::Document::parse(text);
  // Valid JSON is not enough: "[]" and a bare string are refused just like "{" or empty input.
  if (!document.has_value() || !document.value().is_object()) return std::nullopt;
  return std::move(document.value().json());
}

}  // namespace

tev::Result<std::shared_ptr<const tev_json::Json>, Error> open_json_document(const tev_keychain::Keychain& keychain,
                                                                             const tev_crypto_jweb::JweB& envelope,
                                                                             const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                                             const char* decrypt_failure,
                                                                             const char* read_failure) {
  auto plain = keychain.decrypt_jwe_b(envelope, vault_id);
  // The keychain's own error is dropped, so a vault whose key is absent and an envelope sealed
  // with another key give the same message.
  if (!plain.has_value()) return tev::Err(Error::internal(decrypt_failure));
  std::optional<tev_json::Json> object = read_object(plain.value());
  if (!object.has_value()) return tev::Err(Error::internal(read_failure));
  return tev_json::share_wiped(std::move(*object));
}

tev_model_item::ItemState item_state_from_trashed(std::string_view trashed) {
  // The comparison is exact and minds case: "y", "DD" and an empty text all fall through to
  // Active.
  if (trashed == "D") return tev_model_item::ItemState::Deleted;
  if (trashed == "Y") return tev_model_item::ItemState::Archived;
  return tev_model_item::ItemState::Active;
}

tev::Result<tev_model_item::Item, Error> decrypt_item(
    const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_vq_types::vault::item::VaultItemData<tev_vq_types::vault::item::Details>& record,
    const tev_keychain::Keychain& keychain) {
  auto details = open_json_document(keychain, record.extra.enc_details, vault_id, "error decrypting item details",
                               "error deserializing retrieved item details");
  // Returning here leaves the overview unopened, so when both documents are bad the details error
  // is the one reported.
  if (!details.has_value()) return tev::Err(std::move(details).error());
  auto overview = open_json_document(keychain, record.enc_overview, vault_id, "error decrypting retrieved item overview",
                                "error deserializing retrieved item overview");
  if (!overview.has_value()) return tev::Err(std::move(overview).error());

  tev_model_item::ItemMetadata metadata;
  metadata.category = tev_vq_schema::categories::Category::from(record.template_uuid.as_str());
  metadata.id = record.uuid;
  // Times become Unix seconds with their offset applied: 12:00 at +02:00 and 10:00 UTC give the
  // same number.
  metadata.created_at = record.created_at.unix_seconds();
  metadata.updated_at = record.updated_at.unix_seconds();
  metadata.version = record.item_version;
  // The flag is derived from the index, so the two agree: 3 gives a favorite, 0 does not.
  metadata.favorite = record.fave_index != 0;
  metadata.fave_index = record.fave_index;
  metadata.state = item_state_from_trashed(record.trashed);
  return tev_model_item::Item::from_stored_documents(std::move(metadata), std::move(overview).value(),
                                                     std::move(details).value());
}

}  // namespace tev_sdk_decrypted_item_api
