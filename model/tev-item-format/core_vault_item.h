// An item on its way into the stored form of a vault:
//
//   TEV_ASSIGN_OR_RETURN(CoreVaultItem ready, CoreVaultItem::new_from_model(keychain, account, vault, item));
//   TEV_ASSIGN_OR_RETURN(CoreVaultItemDatabaseBlob blob, std::move(ready).encrypt(keychain));
//   TEV_ASSIGN_OR_RETURN(tev_schema::rows::ItemRow row, blob.to_item_row());
//
// Each document is written as compact JSON and encrypted on its own under the
// vault's key (which never leaves the keychain), each with its own fresh IV.
// The plain document bytes live in wiping buffers.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_CORE_VAULT_ITEM_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_CORE_VAULT_ITEM_H_

#include <cstdint>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/item_ids.h"
#include "model/tev-item-format/item_format_error.h"
#include "model/tev-model-item/item.h"
#include "model/tev-schema/item_row.h"

namespace tev_item_format {

// The plain part of a stored item.
struct CoreVaultItemMetadata {
  std::uint8_t favorite = 0;  // 0 or 1
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  tev_uuid::ItemSpecifier item_specifier;
  tev_uuid::Uuid<tev_uuid::Template> template_uuid;  // a custom category keeps its own id
  tev_model_item::ItemState state = tev_model_item::ItemState::Active;

  friend bool operator==(const CoreVaultItemMetadata&, const CoreVaultItemMetadata&) = default;
};

struct CoreVaultItemDatabaseBlob {
  tev_crypto_jweb::JweB overview;
  tev_crypto_jweb::JweB details;
  CoreVaultItemMetadata metadata;

  // Both envelopes as JSON text and the plain facts; the blob is left intact.
  [[nodiscard]] tev::Result<tev_schema::rows::ItemRow, ItemFormatError> to_item_row() const;
};

// The details encrypted, the overview still plain.
struct CoreVaultItem {
  tev_crypto_jweb::JweB details;
  CoreVaultItemMetadata metadata;
  tev::SecretBytes overview;  // compact JSON text

  // The item saved for the vault `vault_uuid` of the account `account_uuid`;
  // the item is not changed.
  [[nodiscard]] static tev::Result<CoreVaultItem, ItemFormatError> new_from_model(
      const tev_keychain::Keychain& keychain, tev_uuid::SharedText account_uuid,
      const tev_uuid::Uuid<tev_uuid::Vault>& vault_uuid, const tev_model_item::Item& item);

  // Encrypts the overview with the vault's key (Keychain on failure).
  [[nodiscard]] tev::Result<CoreVaultItemDatabaseBlob, ItemFormatError> encrypt(
      const tev_keychain::Keychain& keychain) &&;
};

// serialize_item, both documents as compact JSON, the details encrypted with
// the key of the specifier's vault (Keychain when it is missing or fails).
[[nodiscard]] tev::Result<CoreVaultItem, ItemFormatError> core_vault_item(tev_uuid::ItemSpecifier specifier,
                                                                         const tev_keychain::Keychain& keychain,
                                                                         const tev_model_item::Item& item);

}  // namespace tev_item_format

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_CORE_VAULT_ITEM_H_
