// The host's read parameters as the attribute lists of the server's reads.
#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model {

std::vector<tev_sdk_vq_client::routes::VaultMetadataAttribute> vault::VaultGetParams::into_vault_get_params() const {
  if (accessors.value_or(false)) return {tev_sdk_vq_client::routes::VaultMetadataAttribute::Accessors};
  return {};
}

std::vector<tev_sdk_vq_client::routes::GroupAttribute> group::GroupGetParams::to_vq_attrs() const {
  if (vault_permissions.value_or(false)) return {tev_sdk_vq_client::routes::GroupAttribute::VaultAccess};
  return {};
}

}  // namespace tev_sdk_core::model
