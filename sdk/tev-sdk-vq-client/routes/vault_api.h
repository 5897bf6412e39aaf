// The signed-in vault routes beside the reading ones: listing, batch read,
// item save, creation and its preflight, attribute update, deletion, and the
// access of accessors and groups. Each route is a pure `..._request` that
// builds the request (a body writer failure is Internal "when serializing
// request body: ..." and nothing is sent) and a function that sends it
// through the pipeline and reads the reply. The success routes (create,
// update, delete, grant, group permissions, revoke) read {"success":1}.
//
//   list_vaults                       GET    api/v1/vaults?attrs=combined-access
//   get_vault_items(vault, ids)       POST   api/v3/vault/{vault}/items/batch
//   patch_vault_items(vault, cv, ..)  PATCH  api/v3/vault/{vault}/{cv}/items
//   get_creation_preflight            GET    api/v1/vault/preflight/create?type=U
//   create_vault(request)             POST   api/v2/vault
//   update_vault_attributes(request)  PUT    api/v3/vault/{vault}/attrs
//   delete_vault(vault)               DELETE api/v4/vault/{vault}
//   grant_vault_access(vault, body)   PATCH  api/v2/vault/{vault}/vaultaccess
//   update_group_permissions(acls)    PATCH  api/v2/acl/groups
//   revoke_group_access(vault, group) DELETE api/v1/vault/{vault}/group/{group}
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_API_H_

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"
#include "vq/tev-vq-types/vault_creation.h"
#include "vq/tev-vq-types/vault_item.h"

namespace tev_sdk_vq_client::routes {

using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;

RequestBuilder list_vaults_request();
tev_async::Task<tev::Result<vault::VaultListResponse, Error>> list_vaults(const AuthenticatedVqClient& client);

tev::Result<RequestBuilder, Error> get_vault_items_request(const VaultId& vault_id,
                                                           const vault::VaultItemsBatchRequest& body);
tev_async::Task<tev::Result<vault::VaultItemsBatchResponse, Error>> get_vault_items(
    const AuthenticatedVqClient& client, const VaultId& vault_id, const vault::VaultItemsBatchRequest& body);

// `content_version` is the vault's, as the vault record read just before gives it.
tev::Result<RequestBuilder, Error> patch_vault_items_request(const VaultId& vault_id, std::uint32_t content_version,
                                                             std::span<const tev_vq_types::vault::item::ItemPatch> items);
tev_async::Task<tev::Result<tev_vq_types::vault::item::PatchVaultItemsResponse, Error>> patch_vault_items(
    const AuthenticatedVqClient& client, const VaultId& vault_id, std::uint32_t content_version,
    std::span<const tev_vq_types::vault::item::ItemPatch> items);

RequestBuilder get_creation_preflight_request();
tev_async::Task<tev::Result<tev_vq_types::vault::preflight::VaultCreationPreflightData, Error>> get_creation_preflight(
    const AuthenticatedVqClient& client);

tev::Result<RequestBuilder, Error> create_vault_request(const tev_vq_types::vault::VaultCreationRequest& body);
tev_async::Task<tev::Result<void, Error>> create_vault(const AuthenticatedVqClient& client,
                                                       const tev_vq_types::vault::VaultCreationRequest& body);

// The vault in the path is the one the body names.
tev::Result<RequestBuilder, Error> update_vault_attributes_request(const tev_vq_types::vault::VaultUpdateRequest& body);
tev_async::Task<tev::Result<void, Error>> update_vault_attributes(const AuthenticatedVqClient& client,
                                                                  const tev_vq_types::vault::VaultUpdateRequest& body);

RequestBuilder delete_vault_request(const VaultId& vault_id);
tev_async::Task<tev::Result<void, Error>> delete_vault(const AuthenticatedVqClient& client, const VaultId& vault_id);

tev::Result<RequestBuilder, Error> grant_vault_access_request(const VaultId& vault_id,
                                                              const vault::VaultAccessUpdateBody& body);
tev_async::Task<tev::Result<void, Error>> grant_vault_access(const AuthenticatedVqClient& client,
                                                             const VaultId& vault_id,
                                                             const vault::VaultAccessUpdateBody& body);

tev::Result<RequestBuilder, Error> update_group_permissions_request(std::span<const vault::GroupVaultACL> acls);
tev_async::Task<tev::Result<void, Error>> update_group_permissions(const AuthenticatedVqClient& client,
                                                                   std::span<const vault::GroupVaultACL> acls);

RequestBuilder revoke_group_access_request(const VaultId& vault_id, const tev_uuid::Uuid<tev_uuid::Group>& group_id);
tev_async::Task<tev::Result<void, Error>> revoke_group_access(const AuthenticatedVqClient& client,
                                                              const VaultId& vault_id,
                                                              const tev_uuid::Uuid<tev_uuid::Group>& group_id);

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_VAULT_API_H_
