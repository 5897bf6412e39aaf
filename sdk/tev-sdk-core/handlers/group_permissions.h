// The group-permission operations of a client: VaultsGrantGroupPermissions,
// VaultsUpdateGroupPermissions and VaultsRevokeGroupPermissions.
//
// Every id and every permission value is checked, in list order, before the
// first request; the first entry that fails is the one reported. Permissions
// are passed to the server unchanged; only 0 is refused. None of the three
// touches the item service's vault-key cache, and none has a result.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUP_PERMISSIONS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUP_PERMISSIONS_H_

#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::handlers::group_permissions {

// Gives each listed group its own copy of the vault's key, wrapped to the
// group's public key, with its permissions: one public-key request for all
// groups (a failure is Auth), then the item service's grant (one vault read,
// one access update). A group whose key the server does not return fails
// "group not found for id <id>" before the vault is read. The client must
// outlive the task.
tev_async::Task<tev::Result<void, Error>> grant(const Client& client, std::string vault_id,
                                                std::vector<model::vault::GroupAccess> group_permissions);

// Changes the permissions of existing group accesses, whichever vaults they
// name, in one request (a failure is UpdatingGroupVaultPermissionsError).
tev_async::Task<tev::Result<void, Error>> update(const Client& client,
                                                 std::vector<model::vault::GroupVaultAccess> group_permissions);

// Removes the group's access to the vault. An Environment is refused before
// anything is removed; a failed request is RevokingGroupVaultPermissionsError.
tev_async::Task<tev::Result<void, Error>> revoke(const Client& client, std::string vault_id, std::string group_id);

}  // namespace tev_sdk_core::handlers::group_permissions

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUP_PERMISSIONS_H_
