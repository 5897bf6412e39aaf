#include "sdk/tev-sdk-vq-client/routes/vault.h"

#include "foundation/tev-log/log.h"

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

void write_json(tev_json::Writer& w, const VaultItemsBatchRequest& request) {
  w.begin_object();
  w.field("itemUuids", request.item_uuids);
  w.end_object();
}

tev::Result<VaultItemsBatchResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                tev_json::Tag<VaultItemsBatchResponse>) {
  VaultItemsBatchResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultItemsBatchResponse"},
                                tev_json::field("contentVersion", r.content_version), tev_json::field("items", r.items)));
  return r;
}

tev::Result<VaultItemsOverviewsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                    tev_json::Tag<VaultItemsOverviewsResponse>) {
  VaultItemsOverviewsResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultItemsOverviewsResponse"},
                                tev_json::field("contentVersion", r.content_version),
                                tev_json::field("batchComplete", r.batch_complete),
                                tev_json::field("deletedItemUuids", r.deleted_item_uuids),
                                tev_json::field("items", r.items)));
  if (!r.batch_complete) TEV_LOG_WARN("the server's overview list says it is incomplete; no further batch is asked for");
  return r;
}

}  // namespace tev_sdk_vq_client::routes::vault
