/*
 * Turns an item into a database row in three steps, each working on the result of the one before.
 * The first serializes the item into two documents and encrypts the details at once, the second
 * encrypts the overview, and the third writes both envelopes as JSON text next to the plain
 * metadata. The vault id kept in the metadata picks the key for the second step, so it has to name
 * the same vault that sealed the details. A failure at any step returns an ItemFormatError and no
 * partial result.
 */
#include "model/tev-item-format/core_vault_item.h"

#include <string>

#include "foundation/tev-json/json_document.h"
#include "model/tev-item-format/document_bytes.h"
#include "model/tev-item-format/item.h"

namespace tev_item_format {
namespace {

// A document's bytes; a failure to write it drops its cause.
tev::Result<tev::SecretBytes, ItemFormatError> stored_document_bytes(const tev_json::Json& document) {
  auto bytes = document_bytes(document);
  if (!bytes.has_value()) return tev::Err(ItemFormatError::serialization());
  return std::move(bytes).value();
}

}  // namespace

tev::Result<CoreVaultItem, ItemFormatError> core_vault_item(tev_uuid::ItemSpecifier specifier,
                                                            const tev_keychain::Keychain& keychain,
                                                            const tev_model_item::Item& item) {
  TEV_ASSIGN_OR_RETURN(SerializedItem documents, serialize_item(item));
  // Both documents become bytes before the keychain is used, so one that cannot be written fails
  // before anything is encrypted.
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes overview, stored_document_bytes(documents.overview));
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes details, stored_document_bytes(documents.details));
  auto sealed = keychain.encrypt_with_vault_key(details.span(), specifier.vault_uuid);
  if (!sealed.has_value()) return tev::Err(ItemFormatError::keychain(std::move(sealed).error()));

  const tev_model_item::ItemMetadata& m = item.metadata;
  // The specifier is moved away here, so the encryption above has to read its vault id first.
  CoreVaultItemMetadata metadata{
      .favorite = static_cast<std::uint8_t>(m.favorite ? 1 : 0),
      .created_at = m.created_at,
      .updated_at = m.updated_at,
      .item_specifier = std::move(specifier),
      .template_uuid = m.category.as_template_uuid(),
      .state = m.state,
  };
  return CoreVaultItem{std::move(sealed).value(), std::move(metadata), std::move(overview)};
}

tev::Result<CoreVaultItem, ItemFormatError> CoreVaultItem::new_from_model(
    const tev_keychain::Keychain& keychain, tev_uuid::SharedText account_uuid,
    const tev_uuid::Uuid<tev_uuid::Vault>& vault_uuid, const tev_model_item::Item& item) {
  // The item is only read: saves write onto copies of its stored documents,
  // where its loaded entries keep their stored positions.
  tev_uuid::ItemSpecifier specifier{std::move(account_uuid), vault_uuid, item.metadata.id};
  return core_vault_item(std::move(specifier), keychain, item);
}

tev::Result<CoreVaultItemDatabaseBlob, ItemFormatError> CoreVaultItem::encrypt(
    const tev_keychain::Keychain& keychain) && {
  auto sealed = keychain.encrypt_with_vault_key(overview.span(), metadata.item_specifier.vault_uuid);
  // The plain overview is cleared before the result is checked, so a failed encryption does not
  // leave it behind either. The object is spent afterwards.
  overview.clear_and_release();
  if (!sealed.has_value()) return tev::Err(ItemFormatError::keychain(std::move(sealed).error()));
  return CoreVaultItemDatabaseBlob{std::move(sealed).value(), std::move(details), std::move(metadata)};
}

tev::Result<tev_schema::rows::ItemRow, ItemFormatError> CoreVaultItemDatabaseBlob::to_item_row() const {
  auto overview_text = overview.to_json_string();
  if (!overview_text.has_value()) return tev::Err(ItemFormatError::json(std::move(overview_text).error()));
  auto details_text = details.to_json_string();
  if (!details_text.has_value()) return tev::Err(ItemFormatError::json(std::move(details_text).error()));
  const tev_uuid::ItemSpecifier& ids = metadata.item_specifier;
  // The state is stored as the enum's number: Active gives 0, Archived 1 and Deleted 2, so
  // renumbering the enum would change what rows mean. The category is rebuilt from the template
  // id.
  return tev_schema::rows::ItemRow{
      .details = std::move(details_text).value(),
      .overview = std::move(overview_text).value(),
      .category = tev_vq_schema::categories::Category::from(metadata.template_uuid.as_str()),
      .account_uuid = ids.account_uuid,
      .vault_uuid = ids.vault_uuid,
      .item_uuid = ids.item_uuid,
      .created_at = metadata.created_at,
      .updated_at = metadata.updated_at,
      .state = static_cast<std::int32_t>(metadata.state),
      .favorite = metadata.favorite != 0,
  };
}

}  // namespace tev_item_format
