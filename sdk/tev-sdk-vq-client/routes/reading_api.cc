/*
 * Fetches groups, vault items, vault metadata and item overviews through the authenticated client.
 * The requests are GETs marked as reads, and the client parses each reply into the type named in
 * the call. Two of the routes accept a list of attributes, which a shared helper turns into one
 * query parameter.
 */
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"

#include <string>
#include <utility>

namespace tev_sdk_vq_client::routes {
namespace {

// Joins the words with commas in the caller's order and keeps repeats: VaultAccess followed by the
// public-key attribute gives attrs=vault-access,pubkey.
template <class Attribute>
RequestBuilder with_attrs(RequestBuilder builder, const std::vector<Attribute>& attributes) {
  std::string joined;
  for (const Attribute attribute : attributes) {
    // An empty string marks the first word, so no comma leads or trails the list.
    if (!joined.empty()) joined += ',';
    joined += attribute_word(attribute);
  }
  // With no attributes the parameter is left out, not sent with an empty value.
  if (joined.empty()) return builder;
  return std::move(builder).with_query_parameters({{"attrs", std::move(joined)}});
}

}  // namespace

std::string_view attribute_word(GroupAttribute attribute) {
  // Any value other than VaultAccess becomes "pubkey", so a new enumerator needs its own branch
  // here. The same holds for the vault words below.
  return attribute == GroupAttribute::VaultAccess ? "vault-access" : "pubkey";
}

std::string_view attribute_word(VaultMetadataAttribute attribute) {
  return attribute == VaultMetadataAttribute::CombinedAccess ? "combined-access" : "accessors";
}

tev_async::Task<tev::Result<tev_vq_types::group::GroupRecord, Error>> get_group(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Group>& group_id,
    std::vector<GroupAttribute> attributes) {
  // The attributes were taken by value, so the coroutine has its own list; the client and the id
  // are references and must outlive the task.
  RequestBuilder builder = with_attrs(
      RequestBuilder(StandardMethod::Get, {"api", "v2", "group", group_id.to_string()}).as_read(), attributes);
  co_return co_await client.request<tev_vq_types::group::GroupRecord>(std::move(builder));
}

tev_async::Task<tev::Result<tev_vq_types::vault::item::VaultItemDetailsResponse, Error>> get_vault_item(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_uuid::Uuid<tev_uuid::Item>& item_id) {
  RequestBuilder builder =
      RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", vault_id.to_string(), "item", item_id.to_string()})
          .as_read();
  co_return co_await client.request<tev_vq_types::vault::item::VaultItemDetailsResponse>(std::move(builder));
}

tev_async::Task<tev::Result<tev_vq_types::vault::metadata::VaultMetadataResponse, Error>> get_vault_metadata(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    std::vector<VaultMetadataAttribute> attributes) {
  RequestBuilder builder = with_attrs(
      RequestBuilder(StandardMethod::Get, {"api", "v3", "vault", vault_id.to_string()}).as_read(), attributes);
  co_return co_await client.request<tev_vq_types::vault::metadata::VaultMetadataResponse>(std::move(builder));
}

tev_async::Task<tev::Result<vault::VaultItemsOverviewsResponse, Error>> get_vault_items_overviews(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id) {
  RequestBuilder builder =
      RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", vault_id.to_string(), "items", "overviews"})
          .as_read();
  co_return co_await client.request<vault::VaultItemsOverviewsResponse>(std::move(builder));
}

}  // namespace tev_sdk_vq_client::routes
