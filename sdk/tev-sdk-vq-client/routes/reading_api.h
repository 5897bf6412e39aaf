// The signed-in reading routes of groups and vaults. Each is a GET whose
// reply arrives sealed and is read into its record ("when deserializing HTTP
// responses into the corresponding types in authenticated requests: ..."
// when it does not read); a missing group or item is NotFound.
//
//   get_group(client, id, {PubKey, VaultAccess})  GET api/v2/group/{id}?attrs=pubkey,vault-access
//   get_vault_item(client, vault, item)            GET api/v1/vault/{vault}/item/{item}?
//   get_vault_metadata(client, vault, {Accessors}) GET api/v3/vault/{vault}?attrs=accessors
//   get_vault_items_overviews(client, vault)       GET api/v1/vault/{vault}/items/overviews?
// Attributes go out in list order, repeats included; an empty list sends no
// "attrs" pair.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_READING_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_READING_API_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"
#include "vq/tev-vq-types/group.h"
#include "vq/tev-vq-types/vault_item.h"
#include "vq/tev-vq-types/vault_metadata.h"

namespace tev_sdk_vq_client::routes {

enum class GroupAttribute : std::uint8_t { VaultAccess, PubKey };
enum class VaultMetadataAttribute : std::uint8_t { CombinedAccess, Accessors };

// "vault-access", "pubkey"; "combined-access", "accessors".
std::string_view attribute_word(GroupAttribute attribute);
std::string_view attribute_word(VaultMetadataAttribute attribute);

tev_async::Task<tev::Result<tev_vq_types::group::GroupRecord, Error>> get_group(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Group>& group_id,
    std::vector<GroupAttribute> attributes);

tev_async::Task<tev::Result<tev_vq_types::vault::item::VaultItemDetailsResponse, Error>> get_vault_item(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_uuid::Uuid<tev_uuid::Item>& item_id);

tev_async::Task<tev::Result<tev_vq_types::vault::metadata::VaultMetadataResponse, Error>> get_vault_metadata(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    std::vector<VaultMetadataAttribute> attributes);

tev_async::Task<tev::Result<vault::VaultItemsOverviewsResponse, Error>> get_vault_items_overviews(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id);

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_READING_API_H_
