// Bodies and replies of the vault routes.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-types/vault_access.h"
#include "vq/tev-vq-types/vault_item.h"
#include "vq/tev-vq-types/vault_metadata.h"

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

// The body of the batch read: {"itemUuids":[...]} in the caller's order.
struct VaultItemsBatchRequest {
  std::vector<tev_uuid::Uuid<tev_uuid::Item>> item_uuids;
};
void write_json(tev_json::Writer& w, const VaultItemsBatchRequest& request);

// The reply of the batch read: a null entry is an empty place.
struct VaultItemsBatchResponse {
  std::uint32_t content_version = 0;
  std::vector<std::optional<tev_vq_types::vault::item::VaultItemData<tev_vq_types::vault::item::Details>>> items;
};
tev::Result<VaultItemsBatchResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                tev_json::Tag<VaultItemsBatchResponse>);

// The reply of the overview list. "batchComplete" is kept as read; a false
// value is logged as a warning (no continuation is asked for).
struct VaultItemsOverviewsResponse {
  std::int64_t content_version = 0;
  bool batch_complete = false;
  std::optional<std::vector<tev_uuid::Uuid<tev_uuid::Item>>> deleted_item_uuids;
  std::optional<std::vector<tev_vq_types::vault::item::VaultItemData<tev_vq_types::vault::item::NoDetails>>> items;
};
tev::Result<VaultItemsOverviewsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                    tev_json::Tag<VaultItemsOverviewsResponse>);

// The vault listing reply is a bare list of vault records.
using VaultListResponse = std::vector<tev_vq_types::vault::metadata::VaultMetadataResponse>;

}  // namespace tev_sdk_vq_client::routes::vault

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_H_
