/*
 * Turns typed vault arguments into requests and awaits their replies through an
 * AuthenticatedVqClient. A builder that writes a JSON body returns a Result, and its sender hands
 * that Result on unopened to send_built or send_built_for_success; a builder without a body
 * returns the request itself, which goes straight to the client. Nothing is kept between calls.
 * The senders are coroutines that take their arguments by reference, so the caller keeps those
 * alive until the task has finished.
 */
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"

#include <string>
#include <utility>

#include "sdk/tev-sdk-vq-client/routes/route_support.h"

namespace tev_sdk_vq_client::routes {
namespace {

using tev_vq_types::vault::item::ItemPatch;
using tev_vq_types::vault::item::PatchVaultItemsResponse;
using tev_vq_types::vault::preflight::VaultCreationPreflightData;

}  // namespace

// as_read() marks the routes here that change nothing: this one, the batch read and the creation
// preflight. The query asks for each vault's combined access along with its record.
RequestBuilder list_vaults_request() {
  return RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"})
      .as_read()
      .with_query_parameters({{"attrs", "combined-access"}});
}

tev_async::Task<tev::Result<vault::VaultListResponse, Error>> list_vaults(const AuthenticatedVqClient& client) {
  co_return co_await client.request<vault::VaultListResponse>(list_vaults_request());
}

// The ids travel in the body, so an id the JSON writer refuses, such as the lone byte 0xC3, gives
// an error in place of a builder.
tev::Result<RequestBuilder, Error> get_vault_items_request(const VaultId& vault_id,
                                                           const vault::VaultItemsBatchRequest& body) {
  // A POST that only reads.
  return with_json_body(
      RequestBuilder(StandardMethod::Post, {"api", "v3", "vault", vault_id.to_string(), "items", "batch"}).as_read(),
      body, kRequestBodyContext);
}

tev_async::Task<tev::Result<vault::VaultItemsBatchResponse, Error>> get_vault_items(
    const AuthenticatedVqClient& client, const VaultId& vault_id, const vault::VaultItemsBatchRequest& body) {
  co_return co_await send_built<vault::VaultItemsBatchResponse>(client, get_vault_items_request(vault_id, body));
}

// The version is a path segment: vault v1 at version 1 gives api/v3/vault/v1/1/items. It tells the
// server which state the patch was made against, and a version the vault has moved past comes back
// as Conflict.
tev::Result<RequestBuilder, Error> patch_vault_items_request(const VaultId& vault_id, std::uint32_t content_version,
                                                             std::span<const ItemPatch> items) {
  // JsonArray makes the body a bare array of the patches, with no object around it.
  return with_json_body(RequestBuilder(StandardMethod::Patch, {"api", "v3", "vault", vault_id.to_string(),
                                                               std::to_string(content_version), "items"}),
                        JsonArray<ItemPatch>{items}, kRequestBodyContext);
}

// The span does not own its patches, so they too must outlive the task. A save raises the vault's
// version, and the reply carries the new one for the next save.
tev_async::Task<tev::Result<PatchVaultItemsResponse, Error>> patch_vault_items(const AuthenticatedVqClient& client,
                                                                               const VaultId& vault_id,
                                                                               std::uint32_t content_version,
                                                                               std::span<const ItemPatch> items) {
  co_return co_await send_built<PatchVaultItemsResponse>(client, patch_vault_items_request(vault_id, content_version, items));
}

// "U" is the type text that a creation body writes for VaultType::UserCreated, so the preflight
// asks about vaults of that type.
RequestBuilder get_creation_preflight_request() {
  return RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", "preflight", "create"})
      .as_read()
      .with_query_parameters({{"type", "U"}});
}

tev_async::Task<tev::Result<VaultCreationPreflightData, Error>> get_creation_preflight(
    const AuthenticatedVqClient& client) {
  co_return co_await client.request<VaultCreationPreflightData>(get_creation_preflight_request());
}

tev::Result<RequestBuilder, Error> create_vault_request(const tev_vq_types::vault::VaultCreationRequest& body) {
  return with_json_body(RequestBuilder(StandardMethod::Post, {"api", "v2", "vault"}), body, kRequestBodyContext);
}

tev_async::Task<tev::Result<void, Error>> create_vault(const AuthenticatedVqClient& client,
                                                       const tev_vq_types::vault::VaultCreationRequest& body) {
  co_return co_await send_built_for_success(client, create_vault_request(body));
}

// With no separate id parameter, path and body cannot name different vaults.
tev::Result<RequestBuilder, Error> update_vault_attributes_request(const tev_vq_types::vault::VaultUpdateRequest& body) {
  return with_json_body(RequestBuilder(StandardMethod::Put, {"api", "v3", "vault", body.uuid.to_string(), "attrs"}),
                        body, kRequestBodyContext);
}

tev_async::Task<tev::Result<void, Error>> update_vault_attributes(const AuthenticatedVqClient& client,
                                                                  const tev_vq_types::vault::VaultUpdateRequest& body) {
  co_return co_await send_built_for_success(client, update_vault_attributes_request(body));
}

RequestBuilder delete_vault_request(const VaultId& vault_id) {
  return RequestBuilder(StandardMethod::Delete, {"api", "v4", "vault", vault_id.to_string()});
}

// Deleting a vault that is already gone gives NotFound, so a caller that repeats a delete has to
// expect that kind.
tev_async::Task<tev::Result<void, Error>> delete_vault(const AuthenticatedVqClient& client, const VaultId& vault_id) {
  co_return co_await client.request_without_response(delete_vault_request(vault_id));
}

// Each record in the body carries a vault id of its own, which is written as given; the caller
// keeps it equal to vault_id.
tev::Result<RequestBuilder, Error> grant_vault_access_request(const VaultId& vault_id,
                                                              const vault::VaultAccessUpdateBody& body) {
  return with_json_body(RequestBuilder(StandardMethod::Patch, {"api", "v2", "vault", vault_id.to_string(), "vaultaccess"}),
                        body, kRequestBodyContext);
}

tev_async::Task<tev::Result<void, Error>> grant_vault_access(const AuthenticatedVqClient& client,
                                                             const VaultId& vault_id,
                                                             const vault::VaultAccessUpdateBody& body) {
  co_return co_await send_built_for_success(client, grant_vault_access_request(vault_id, body));
}

// The path names no vault, since each entry holds its own group and vault; one call can therefore
// cover several vaults.
tev::Result<RequestBuilder, Error> update_group_permissions_request(std::span<const vault::GroupVaultACL> acls) {
  return with_json_body(RequestBuilder(StandardMethod::Patch, {"api", "v2", "acl", "groups"}),
                        JsonArray<vault::GroupVaultACL>{acls}, kRequestBodyContext);
}

tev_async::Task<tev::Result<void, Error>> update_group_permissions(const AuthenticatedVqClient& client,
                                                                   std::span<const vault::GroupVaultACL> acls) {
  co_return co_await send_built_for_success(client, update_group_permissions_request(acls));
}

RequestBuilder revoke_group_access_request(const VaultId& vault_id, const tev_uuid::Uuid<tev_uuid::Group>& group_id) {
  return RequestBuilder(StandardMethod::Delete,
                        {"api", "v1", "vault", vault_id.to_string(), "group", group_id.to_string()});
}

tev_async::Task<tev::Result<void, Error>> revoke_group_access(const AuthenticatedVqClient& client,
                                                              const VaultId& vault_id,
                                                              const tev_uuid::Uuid<tev_uuid::Group>& group_id) {
  co_return co_await client.request_without_response(revoke_group_access_request(vault_id, group_id));
}

}  // namespace tev_sdk_vq_client::routes
