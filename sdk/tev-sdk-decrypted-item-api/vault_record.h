// The steps of the vault reads that work on one fetched vault record.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_RECORD_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_RECORD_H_

#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-base/result.h"
#include "model/tev-model-vault/vault_attributes.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "vq/tev-vq-schema/vault_type.h"
#include "vq/tev-vq-types/vault_metadata.h"

namespace tev_sdk_decrypted_item_api {

// The one rule of which vaults item and vault operations accept: not an
// Environment (type "D"), which is BadInput "ID does not correspond to a
// vault". The vault reads refuse such a record with it, and the vault-key
// cache never holds the key of a record it refuses, so every operation that
// looks its vault's key up is refused alike, whatever the client did before.
tev::Result<void, Error> check_vault_type(tev_vq_schema::vault::VaultType type);

// A vault record with its combined access taken out. A record that
// check_vault_type refuses fails with its error; a record without combined
// access is Internal "combined access field is missing".
tev::Result<VaultRecordWithAccess, Error> split_vault_record(
    tev_vq_types::vault::metadata::VaultMetadataResponse record);

// The record's "encAttrs" opened with its vault's key and read: Internal
// `decrypt_failure` when it does not open, `read_failure` when it does not read.
tev::Result<tev_model_vault::VaultAttributes, Error> open_vault_attributes(
    const tev_keychain::Keychain& keychain, const tev_vq_types::vault::metadata::VaultMetadataResponse& record,
    const char* decrypt_failure, const char* read_failure);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_RECORD_H_
