#include "sdk/tev-sdk-vq-client/routes/vault.h"

namespace tev_sdk_vq_client::routes::vault {

void write_json(tev_json::Writer& w, const VaultAccessUpdateBody& body) {
  w.begin_object();
  w.field("vaultaccess", body.vaultaccess);
  w.end_object();
}

void write_json(tev_json::Writer& w, const GroupVaultACL& acl) {
  w.begin_object();
  w.field("groupUuid", acl.group_uuid);
  w.field("vaultUuid", acl.vault_uuid);
  w.field("permission", acl.permission);
  w.end_object();
}

}  // namespace tev_sdk_vq_client::routes::vault
