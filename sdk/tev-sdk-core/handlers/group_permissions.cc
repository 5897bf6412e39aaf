/*
 * Grants, changes and revokes the access of groups to vaults. All three operations parse their ids
 * before they look at the client's server clients, so malformed input is refused without a
 * request. A grant first fetches the groups' public keys and then hands them with the permissions
 * to the item client. An update sends its whole list in one call, and a revocation looks at the
 * vault's record before it removes the access.
 */
#include "sdk/tev-sdk-core/handlers/group_permissions.h"

#include <span>
#include <utility>

#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_management.h"
#include "sdk/tev-sdk-vq-client/routes/account_api.h"
#include "sdk/tev-sdk-vq-client/routes/group.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "vq/tev-vq-schema/vault_type.h"

namespace tev_sdk_core::handlers::group_permissions {

namespace {

namespace routes = tev_sdk_vq_client::routes;
using GroupId = tev_uuid::Uuid<tev_uuid::Group>;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;
using model::item::parse_uuid;

// This overload passes on errors that a parse or a validation has already collected; the next one
// builds them from a single message.
Error invalid(const tev_sdk_errors::ValidationErrors& errors) { return Error::invalid_configuration(errors); }
Error invalid(std::string message) {
  return Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(std::move(message)));
}
// The key for one more record (a group listed twice gets two).
tev_jose_keys::rsa::JwkRsaPublicKey copy_of(const tev_jose_keys::rsa::JwkRsaPublicKey& key) {
  // Two entries for one group find the same map entry, so moving the key out for the first would
  // leave nothing for the second. The parts e and n are copied through clone.
  return tev_jose_keys::rsa::JwkRsaPublicKey{key.kty, key.kid, key.alg, key.e.clone(), key.n.clone(), key.ext,
                                            key.key_ops};
}

Error no_server_client() { return Error::internal("the client has no server client"); }

// The group's id when it has the id form and its permissions are not 0.
tev::Result<GroupId, Error> checked_group(std::string_view group_text, std::uint32_t permissions) {
  // The id is parsed first, so an entry with a malformed id and permissions 0 is reported for its
  // id.
  auto group = parse_uuid<tev_uuid::Group>(group_text);
  if (!group.has_value()) return tev::Err(invalid(group.error()));
  auto valid = model::vault::GroupAccess{group.value(), permissions}.validate();
  if (!valid.has_value()) return tev::Err(invalid(valid.error()));
  return std::move(group).value();
}

}  // namespace

// The client is held by reference and must outlive the task, while the vault id and the list are
// the coroutine's own. An empty list is not treated specially: both calls below are still made.
tev_async::Task<tev::Result<void, Error>> grant(const Client& client, std::string vault_id,
                                                std::vector<model::vault::GroupAccess> group_permissions) {
  auto vault = parse_uuid<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(invalid(vault.error()));
  std::vector<GroupId> groups;
  groups.reserve(group_permissions.size());
  for (const model::vault::GroupAccess& entry : group_permissions) {
    auto group = checked_group(entry.group_id.as_str(), entry.permissions);
    if (!group.has_value()) co_return tev::Err(std::move(group).error());
    // Either one group is added for an entry or the whole call ends, so groups[i] belongs to
    // group_permissions[i]. The loop that builds the accesses relies on this.
    groups.push_back(std::move(group).value());
  }
  const auto& vq = client.vq_client();
  const auto& items = client.item_client();
  if (vq == nullptr || items == nullptr) co_return tev::Err(no_server_client());

  // Asks for the keys of all groups in one call; a failure here is reported with the kind Auth.
  auto published = co_await routes::get_group_pubkeys(*vq, std::span<const GroupId>(groups));
  if (!published.has_value()) co_return tev::Err(Error::with_payload(ErrorKind::Auth, published.error()));
  // Keys are found by group id and not by position, so the order of the reply does not matter.
  const auto keys = routes::group::pubkeys_by_group(std::move(published).value());

  std::vector<tev_sdk_decrypted_item_api::VaultAccess> accesses;
  accesses.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto key = keys.find(groups[i]);
    // One group without a key refuses the entire grant. Because grant_vault_access comes after the
    // loop, the groups before it have not been given access either.
    if (key == keys.end()) co_return tev::Err(invalid("group not found for id " + groups[i].to_string()));
    accesses.push_back(tev_sdk_decrypted_item_api::VaultAccess{
        copy_of(key->second), tev_uuid::Uuid<tev_uuid::Accessor>(groups[i].as_str()), group_permissions[i].permissions,
        tev_vq_types::vault::AccessorType::Group});
  }
  auto granted = co_await items->grant_vault_access(std::move(vault).value(), std::move(accesses));
  if (!granted.has_value()) co_return tev::Err(error_from_item_api(granted.error()));
  co_return tev::Result<void, Error>();
}

// Entries may name different vaults. The full list is checked before anything is sent, so with
// three entries of which the last has permissions 0, none is changed.
tev_async::Task<tev::Result<void, Error>> update(const Client& client,
                                                 std::vector<model::vault::GroupVaultAccess> group_permissions) {
  std::vector<routes::vault::GroupVaultACL> acls;
  acls.reserve(group_permissions.size());
  for (const model::vault::GroupVaultAccess& entry : group_permissions) {
    auto vault = parse_uuid<tev_uuid::Vault>(entry.vault_id.as_str());
    if (!vault.has_value()) co_return tev::Err(invalid(vault.error()));
    auto group = checked_group(entry.group_id.as_str(), entry.permissions);
    if (!group.has_value()) co_return tev::Err(std::move(group).error());
    acls.push_back(routes::vault::GroupVaultACL{std::move(group).value(), std::move(vault).value(), entry.permissions});
  }
  const auto& vq = client.vq_client();
  if (vq == nullptr) co_return tev::Err(no_server_client());
  // Called once for the whole list, so an error is reported for the update as a whole and names no
  // entry of its own accord.
  auto updated = co_await routes::update_group_permissions(*vq, acls);
  if (!updated.has_value()) {
    co_return tev::Err(Error::with_payload(ErrorKind::UpdatingGroupVaultPermissionsError, updated.error()));
  }
  co_return tev::Result<void, Error>();
}

tev_async::Task<tev::Result<void, Error>> revoke(const Client& client, std::string vault_id, std::string group_id) {
  auto vault = parse_uuid<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(invalid(vault.error()));
  auto group = parse_uuid<tev_uuid::Group>(group_id);
  if (!group.has_value()) co_return tev::Err(invalid(group.error()));
  const auto& vq = client.vq_client();
  if (vq == nullptr) co_return tev::Err(no_server_client());

  // Shared by the lookup and the revocation, so the host sees the same error kind whichever of the
  // two requests failed.
  const auto revoking = [](const tev_sdk_vq_client::Error& error) {
    return Error::with_payload(ErrorKind::RevokingGroupVaultPermissionsError, error);
  };
  // Fetched before revoking because the vault's type is known only from its record.
  auto record = co_await routes::get_vault_metadata(*vq, vault.value(), {});
  if (!record.has_value()) co_return tev::Err(revoking(record.error()));
  // Refused before revoke_group_access is called, so a record of this type keeps its access as it
  // was. The error is InvalidConfiguration, as for a malformed id.
  if (record.value().type == tev_vq_schema::vault::VaultType::TypeD) {
    co_return tev::Err(invalid("ID does not correspond to a vault"));
  }
  auto revoked = co_await routes::revoke_group_access(*vq, vault.value(), group.value());
  if (!revoked.has_value()) co_return tev::Err(revoking(revoked.error()));
  co_return tev::Result<void, Error>();
}

}  // namespace tev_sdk_core::handlers::group_permissions
