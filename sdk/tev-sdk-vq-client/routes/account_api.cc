/*
 * Each route is a pair: a plain function that builds the request, and a coroutine that sends it
 * through the client and names the type the reply is read into. Keeping the builder apart lets a
 * request be inspected without a client. All of them are marked as reads, which allows a kept
 * connection and one more send if it dies before replying.
 */
#include "sdk/tev-sdk-vq-client/routes/account_api.h"

#include <utility>

#include "sdk/tev-sdk-vq-client/routes/route_support.h"

namespace tev_sdk_vq_client::routes {

RequestBuilder get_account_keysets_request() {
  return RequestBuilder(StandardMethod::Get, {"api", "v2", "account", "keysets"}).as_read();
}

tev_async::Task<tev::Result<tev_vq_types::keyset::KeysetsResponse, Error>> get_account_keysets(
    const AuthenticatedVqClient& client) {
  co_return co_await client.request<tev_vq_types::keyset::KeysetsResponse>(get_account_keysets_request());
}

// The ids share one value, and the joining commas pass check_query.
RequestBuilder get_group_pubkeys_request(std::span<const tev_uuid::Uuid<tev_uuid::Group>> group_ids) {
  return RequestBuilder(StandardMethod::Get, {"api", "v1", "group", "pubkeys"})
      .as_read()
      .with_query_parameters({{"uuids", joined_ids(group_ids)}});
}

// The client and the ids are only referred to, so both must outlive the task.
tev_async::Task<tev::Result<std::vector<group::GroupPubKey>, Error>> get_group_pubkeys(
    const AuthenticatedVqClient& client, std::span<const tev_uuid::Uuid<tev_uuid::Group>> group_ids) {
  co_return co_await client.request<std::vector<group::GroupPubKey>>(get_group_pubkeys_request(group_ids));
}

RequestBuilder get_account_attributes_request() {
  return RequestBuilder(StandardMethod::Get, {"api", "v3", "account"})
      .as_read()
      .with_query_parameters({{"attrs", "me"}});
}

tev_async::Task<tev::Result<tev_vq_types::account::attributes::AccountAttributesResponse, Error>>
get_account_attributes(const AuthenticatedVqClient& client) {
  co_return co_await client.request<tev_vq_types::account::attributes::AccountAttributesResponse>(
      get_account_attributes_request());
}

}  // namespace tev_sdk_vq_client::routes
