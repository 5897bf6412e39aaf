/*
 * Turns a model item into the record of a save: the item is converted and encrypted through
 * CoreVaultItem, and the sealed envelopes are then joined with plain facts read from the item's
 * metadata. Conversion, sealing and both time conversions finish before the first field of the
 * patch is filled, so a failure returns an error and no partial record. The file references are
 * signed last, over the same item id and version that the patch carries, which keeps them in
 * agreement with the record.
 */
#include "sdk/tev-sdk-decrypted-item-api/item_patch.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-time/rfc3339.h"
#include "model/tev-item-format/core_vault_item.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_vq_types::vault::item::FileReference;
using tev_vq_types::vault::item::ItemPatch;

// The favourite index a save writes: 0 for no favourite, else the stored one
// (a new favourite goes to the end of the list, 1000).
constexpr std::int64_t kNewFavoriteIndex = 1000;

// The flag decides first: a stored index of 5 on an item that is no favourite still gives 0. A
// favourite with index 0 counts as having none and gets 1000, one with 7 keeps 7.
std::int64_t fave_index(const tev_model_item::ItemMetadata& metadata) {
  if (!metadata.favorite) return 0;
  return metadata.fave_index != 0 ? metadata.fave_index : kNewFavoriteIndex;
}

std::string trashed_letter(tev_model_item::ItemState state) {
  switch (state) {
    case tev_model_item::ItemState::Active: return std::string(1, 'N');
    case tev_model_item::ItemState::Archived: return std::string(1, 'Y');
    case tev_model_item::ItemState::Deleted: return std::string(1, 'D');
  }
  // Reached only by a value outside the three enumerators, which is then written like an active
  // item.
  return std::string(1, 'N');
}

void sign_attributes(const tev_model_item::DocumentAttributes& attributes, const tev_model_item::Item& item,
                     std::vector<FileReference>& out) {
  // The key makes the tag, and the id goes into both the message and the reference, so a file
  // lacking either is passed over without failing the save.
  if (!attributes.signing_key.has_value() || !attributes.document_id.has_value()) return;
  out.push_back(sign_document(attributes.signing_key->key(), item, *attributes.document_id));
}

// The item's files in signing order: file fields, the document, the icon.
std::vector<FileReference> file_references(const tev_model_item::Item& item) {
  std::vector<FileReference> out;
  for (const tev_model_item::Section& section : item.details.sections) {
    for (const tev_model_item::SectionField& field : section.fields) {
      // get_if gives null for a field of another kind, and a file field can also come without
      // attributes; neither adds a reference.
      const auto* file = field.value.get_if<tev_model_item::SectionFieldValue::File>();
      if (file != nullptr && file->attributes.has_value()) sign_attributes(*file->attributes, item, out);
    }
  }
  if (item.details.document.has_value()) sign_attributes(*item.details.document, item, out);
  const std::optional<tev_model_item::IconKey>& icon = item.overview.icon;
  if (icon.has_value() && icon->signing_key.has_value() && icon->file_id.has_value()) {
    out.push_back(sign_document(icon->signing_key->key(), item, *icon->file_id));
  }
  return out;
}

}  // namespace

FileReference sign_document(const tev_crypto_item_keys::ItemDocumentSigningKey& key, const tev_model_item::Item& item,
                            tev_uuid::Uuid<tev_uuid::File> file_id) {
  // The order of the parts is fixed: key id "k", file "f", item "i" and version 3 give the message
  // "kfi3".
  std::string message(key.key_id().text());
  message.append(file_id.as_str());
  message.append(item.metadata.id.as_str());
  message.append(std::to_string(item.metadata.version));
  const auto tag = key.sign(tev_encoding::as_bytes(message));
  // The message took its own copy of the id's text above, so the id can be moved out here.
  return FileReference{std::move(file_id), tev_encoding::base64url(tag)};
}

tev::Result<ItemPatch, Error> item_patch(const tev_keychain::Keychain& keychain,
                                         const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                         const tev_model_item::Item& item) {
  // A vault whose key the keychain lacks already fails at this step, before anything is sealed.
  auto ready = tev_item_format::CoreVaultItem::new_from_model(keychain, tev_uuid::SharedText(), vault_id, item);
  if (!ready.has_value()) return tev::Err(Error::internal("conversion from model item to core vault item failed"));
  auto blob = std::move(ready).value().encrypt(keychain);
  if (!blob.has_value()) return tev::Err(Error::internal("conversion from core vault item to database blob failed"));
  // The envelopes are taken as sealed: a round trip through the row form's
  // JSON texts would give the same envelopes back.
  tev_item_format::CoreVaultItemDatabaseBlob& sealed = blob.value();
  auto created_at = tev_time::Rfc3339Timestamp::from_unix(sealed.metadata.created_at);
  auto updated_at = tev_time::Rfc3339Timestamp::from_unix(sealed.metadata.updated_at);
  if (!created_at.has_value() || !updated_at.has_value()) {
    return tev::Err(Error::internal("timestampt conversion failed"));
  }

  ItemPatch patch;
  patch.uuid = item.metadata.id;
  patch.item_version = item.metadata.version;
  // The key id has to be read before the next line moves the overview envelope out of the blob.
  patch.encrypted_by = sealed.overview.kid;
  patch.enc_overview = std::move(sealed.overview);
  patch.enc_details = std::move(sealed.details);
  patch.fave_index = fave_index(item.metadata);
  patch.trashed = trashed_letter(item.metadata.state);
  patch.template_uuid = item.metadata.category.as_template_uuid();
  patch.created_at = created_at.value();
  patch.updated_at = updated_at.value();
  patch.file_references = file_references(item);
  return patch;
}

}  // namespace tev_sdk_decrypted_item_api
