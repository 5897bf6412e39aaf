// item_patch: one item as the record of an item save (both documents sealed
// with the vault key, its plain facts, its signed file references), and
// sign_document, the signature of one file reference.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_PATCH_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_PATCH_H_

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "vq/tev-vq-types/vault_item.h"

namespace tev_sdk_decrypted_item_api {

// The record that saves `item` into the vault, whose key the keychain holds.
// The documents are written onto copies of the item's stored documents (new
// items start from empty ones) and sealed with the vault key. The files
// signed are, in this order: the file fields (sections and fields in order),
// the item's document, the overview's icon; a file without a signing key or
// an id is left out. A favourite keeps its stored "faveIndex" (1000 when it
// has none). Every failure is Internal with the failed step's text; a time
// outside the years 0 to 9999 is "timestampt conversion failed".
tev::Result<tev_vq_types::vault::item::ItemPatch, Error> item_patch(const tev_keychain::Keychain& keychain,
                                                                   const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                                   const tev_model_item::Item& item);

// HMAC-SHA-256 under `key` of the key's id, the file id, the item id and the
// item's version in decimal, written one after the other; the signature is
// the tag in unpadded Base64url. The version is part of the message, so the
// references are signed anew for every save.
tev_vq_types::vault::item::FileReference sign_document(const tev_crypto_item_keys::ItemDocumentSigningKey& key,
                                                       const tev_model_item::Item& item,
                                                       tev_uuid::Uuid<tev_uuid::File> file_id);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_PATCH_H_
