#include "sdk/tev-sdk-decrypted-item-api/vault_metadata.h"

namespace tev_sdk_decrypted_item_api {

VaultMetadata VaultMetadata::from_vq_vault_metadata(const tev_vq_types::vault::metadata::VaultMetadataResponse& record) {
  return VaultMetadata{record.uuid,          record.created_at.unix_seconds(), record.updated_at.unix_seconds(),
                       record.attr_version,  record.content_version,           record.active_item_count,
                       record.type};
}

}  // namespace tev_sdk_decrypted_item_api
