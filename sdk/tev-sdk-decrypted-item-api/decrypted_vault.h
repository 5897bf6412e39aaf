// DecryptedVault: a vault as the item service returns it, its plain metadata
// with, when they were asked for, its decrypted attributes and its access
// records.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_VAULT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_VAULT_H_

#include <optional>
#include <vector>

#include "model/tev-model-vault/vault_attributes.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_metadata.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_sdk_decrypted_item_api {

struct DecryptedVault {
  // The record's "access" as the server sent it; never set by list_vaults.
  std::optional<std::vector<tev_vq_types::vault::access::VaultAccessRecord>> access;
  // The decrypted "encAttrs"; none when they were not asked for.
  std::optional<tev_model_vault::VaultAttributes> attributes;
  VaultMetadata metadata;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_VAULT_H_
