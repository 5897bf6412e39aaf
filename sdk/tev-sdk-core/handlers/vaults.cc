/*
 * Runs the vault operations as coroutines over the client's item service. An operation given an id
 * parses it first, then gets the service pointer, awaits one service call, and maps the service's
 * error or value to the host's types; the first step to fail ends the task with its error. Reads
 * and the update convert the vault the service returns, while create builds its answer from the
 * request the service hands back and its own parameters. The client is held by reference across
 * the await, but the other arguments are taken by value, so the coroutine owns them.
 */
#include "sdk/tev-sdk-core/handlers/vaults.h"

#include <utility>

#include "sdk/tev-sdk-core/handlers/id_parameter.h"
#include "sdk/tev-sdk-core/item_api_error.h"

namespace tev_sdk_core::handlers::vaults {

namespace {

using model::vault::Vault;
using model::vault::VaultAccess;
using model::vault::VaultOverview;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;

// Turns a null service into an Internal error in one place, so the callers below can dereference
// the pointer without a check. The pointer is borrowed: no caller releases it.
tev::Result<tev_sdk_decrypted_item_api::DecryptedItemApi*, Error> item_service(const Client& client) {
  auto* service = client.item_service();
  if (service == nullptr) return tev::Err(Error::internal("the client has no item service"));
  return service;
}

// The host record of a vault just created, from the request that created it.
tev::Result<Vault, Error> created_vault(const tev_vq_types::vault::VaultCreationRequest& request,
                                        model::vault::VaultCreateParams params) {
  Vault vault;
  vault.id = request.uuid.to_string();
  vault.title = std::move(params.title);
  vault.description = std::move(params.description).value_or("");
  vault.vault_type = model::vault::VaultType::UserCreated;
  vault.active_item_count = 0;
  vault.content_version = 1;
  vault.attribute_version = 1;
  std::vector<VaultAccess> access;
  access.reserve(request.access.size());
  for (const auto& record : request.access) {
    // create_vault has already succeeded when this runs, so a record that does not convert gives
    // the host an error after the creation went through.
    TEV_ASSIGN_OR_RETURN(VaultAccess converted, VaultAccess::from(record));
    access.push_back(std::move(converted));
  }
  vault.access = std::move(access);
  return vault;
}

}  // namespace

tev_async::Task<tev::Result<std::vector<VaultOverview>, Error>> list(
    const Client& client, std::optional<model::vault::VaultListParams> params) {
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  auto vaults = co_await service->list_vaults(model::vault::decrypts_details(params));
  if (!vaults.has_value()) co_return tev::Err(error_from_item_api(vaults.error()));
  std::vector<VaultOverview> overviews;
  overviews.reserve(vaults->size());
  for (const auto& vault : vaults.value()) {
    TEV_CO_ASSIGN_OR_RETURN(VaultOverview overview, VaultOverview::from_internal(vault));
    overviews.push_back(std::move(overview));
  }
  co_return overviews;
}

tev_async::Task<tev::Result<VaultOverview, Error>> get_overview(const Client& client, std::string vault_id) {
  // Parsed before the service is looked up, so a malformed id is reported as such even on a client
  // with no item service.
  TEV_CO_ASSIGN_OR_RETURN(VaultId id, id_parameter<tev_uuid::Vault>(vault_id));
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  // The empty second argument asks for no extra attributes, so an overview does not request the
  // accessors.
  auto vault = co_await service->get_vault_by_uuid(std::move(id), {});
  if (!vault.has_value()) co_return tev::Err(error_from_item_api(vault.error()));
  co_return VaultOverview::from_internal(vault.value());
}

tev_async::Task<tev::Result<Vault, Error>> get(const Client& client, std::string vault_id,
                                               model::vault::VaultGetParams params) {
  TEV_CO_ASSIGN_OR_RETURN(VaultId id, id_parameter<tev_uuid::Vault>(vault_id));
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  auto vault = co_await service->get_vault_by_uuid(std::move(id), params.into_vault_get_params());
  if (!vault.has_value()) co_return tev::Err(error_from_item_api(vault.error()));
  co_return Vault::from_internal(vault.value());
}

tev_async::Task<tev::Result<Vault, Error>> create(const Client& client, model::vault::VaultCreateParams params) {
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  // Title and description are passed without std::move because created_vault still needs them
  // after the call; moving them here could leave the host a record with empty text.
  auto request = co_await service->create_vault(params.title, params.description, params.allow_admins_access);
  if (!request.has_value()) co_return tev::Err(error_from_item_api(request.error()));
  co_return created_vault(request.value(), std::move(params));
}

tev_async::Task<tev::Result<Vault, Error>> update(const Client& client, std::string vault_id,
                                                  model::vault::VaultUpdateParams params) {
  TEV_CO_ASSIGN_OR_RETURN(VaultId id, id_parameter<tev_uuid::Vault>(vault_id));
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  // Here both fields can be moved, since the answer comes from the vault the service returns and
  // params is not read again.
  auto vault =
      co_await service->update_vault(std::move(id), std::move(params.title), std::move(params.description));
  if (!vault.has_value()) co_return tev::Err(error_from_item_api(vault.error()));
  co_return Vault::from_internal(vault.value());
}

tev_async::Task<tev::Result<void, Error>> remove(const Client& client, std::string vault_id) {
  TEV_CO_ASSIGN_OR_RETURN(VaultId id, id_parameter<tev_uuid::Vault>(vault_id));
  TEV_CO_ASSIGN_OR_RETURN(auto* service, item_service(client));
  auto deleted = co_await service->delete_vault(std::move(id));
  if (!deleted.has_value()) co_return tev::Err(error_from_item_api(deleted.error()));
  co_return tev::Result<void, Error>{};
}

}  // namespace tev_sdk_core::handlers::vaults
