// VaultMetadata: the plain part of a server vault record, as the vault
// operations return it.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_METADATA_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_METADATA_H_

#include <cstdint>

#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/vault_type.h"
#include "vq/tev-vq-types/vault_metadata.h"

namespace tev_sdk_decrypted_item_api {

struct VaultMetadata {
  tev_uuid::Uuid<tev_uuid::Vault> id;
  std::int64_t created_at = 0;  // Unix seconds, the instant whatever the offset
  std::int64_t updated_at = 0;  // Unix seconds
  std::uint32_t attr_version = 0;
  std::uint32_t content_version = 0;
  std::uint32_t active_item_count = 0;
  tev_vq_schema::vault::VaultType vault_type = tev_vq_schema::vault::VaultType::Unsupported;

  static VaultMetadata from_vq_vault_metadata(const tev_vq_types::vault::metadata::VaultMetadataResponse& record);
  friend bool operator==(const VaultMetadata&, const VaultMetadata&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_METADATA_H_
