// The vault operations of a client: VaultsList, VaultsGetOverview, VaultsGet,
// VaultsCreate, VaultsUpdate and VaultsDelete.
//
// Each runs one call of the client's item service and converts its answer to
// the host's record; the item service's failures reach the host through
// error_from_item_api. A vault id without the id form is InvalidConfiguration
// before anything is sent. The client must outlive the tasks.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_VAULTS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_VAULTS_H_

#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::handlers::vaults {

// Every vault, ascending by id; titles and descriptions decrypted unless
// `params` is present without decryptDetails true. The first vault that does
// not convert fails the whole list.
tev_async::Task<tev::Result<std::vector<model::vault::VaultOverview>, Error>> list(
    const Client& client, std::optional<model::vault::VaultListParams> params);

tev_async::Task<tev::Result<model::vault::VaultOverview, Error>> get_overview(const Client& client,
                                                                            std::string vault_id);

// With the access list when accessors are asked for (null when the service
// returns none).
tev_async::Task<tev::Result<model::vault::Vault, Error>> get(const Client& client, std::string vault_id,
                                                             model::vault::VaultGetParams params);

// The new vault as it was sent: no description is "", counts 0/1/1, the
// access records in request order (the creator's first).
tev_async::Task<tev::Result<model::vault::Vault, Error>> create(const Client& client,
                                                                model::vault::VaultCreateParams params);

// The vault as read before the change, with its new title and description.
tev_async::Task<tev::Result<model::vault::Vault, Error>> update(const Client& client, std::string vault_id,
                                                                model::vault::VaultUpdateParams params);

tev_async::Task<tev::Result<void, Error>> remove(const Client& client, std::string vault_id);

}  // namespace tev_sdk_core::handlers::vaults

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_VAULTS_H_
