// decrypt_item: one encrypted item record, opened with a keychain unlocked for
// its vault, as the item model's Item; and the item state read from a
// record's "trashed" letter.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPT_ITEM_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPT_ITEM_H_

#include <memory>
#include <string_view>

#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "vq/tev-vq-types/vault_item.h"

namespace tev_sdk_decrypted_item_api {

// A one-letter "D" is Deleted, "Y" Archived; every other text is Active.
tev_model_item::ItemState item_state_from_trashed(std::string_view trashed);

// Opens an envelope with the vault's key and reads it as one JSON object,
// its keys in their order: Internal `decrypt_failure` when it does not open,
// Internal `read_failure` when it is not an object.
tev::Result<std::shared_ptr<const tev_json::Json>, Error> open_json_document(
    const tev_keychain::Keychain& keychain, const tev_crypto_jweb::JweB& envelope,
    const tev_uuid::Uuid<tev_uuid::Vault>& vault_id, const char* decrypt_failure, const char* read_failure);

// The details are opened and read first, then the overview; the first
// failure ends the call with Internal "error decrypting item details",
// "error deserializing retrieved item details", "error decrypting retrieved
// item overview" or "error deserializing retrieved item overview". The item
// keeps both decrypted documents as its stored documents. The state is not
// checked here: callers that accept only some states look at it first.
tev::Result<tev_model_item::Item, Error> decrypt_item(
    const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_vq_types::vault::item::VaultItemData<tev_vq_types::vault::item::Details>& record,
    const tev_keychain::Keychain& keychain);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPT_ITEM_H_
