// Bodies and replies of the vault routes.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_

#include <cstdint>
#include <vector>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_sdk_vq_client::routes::vault {

// The body that gives further accessors access to a vault: {"vaultaccess":[...]}.
struct VaultAccessUpdateBody {
  std::vector<tev_vq_types::vault::access::VaultAccessRecord> vaultaccess;
};
void write_json(tev_json::Writer& w, const VaultAccessUpdateBody& body);

// One group's permission on one vault; the group-permission body is a bare
// array of them.
struct GroupVaultACL {
  tev_uuid::Uuid<tev_uuid::Group> group_uuid;
  tev_uuid::Uuid<tev_uuid::Vault> vault_uuid;
  std::uint64_t permission = 0;
};
void write_json(tev_json::Writer& w, const GroupVaultACL& acl);

}  // namespace tev_sdk_vq_client::routes::vault

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_
