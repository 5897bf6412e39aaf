/*
 * Builds and sends the item-share requests through the authenticated client. The preflight has no
 * body, so its builder cannot fail and goes straight to the client. The other two builders return
 * a Result, because writing the JSON body can fail, and send_built takes that Result and carries
 * either the request or its error onward.
 */
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"

#include <utility>

#include "sdk/tev-sdk-vq-client/routes/route_support.h"

namespace tev_sdk_vq_client::routes {

namespace share = tev_vq_types::item_share;

RequestBuilder get_item_share_preflight_request(const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                const tev_uuid::Uuid<tev_uuid::Item>& item_id) {
  return RequestBuilder(StandardMethod::Get,
                        {"api", "v4", "itemshare", "preflight", vault_id.to_string(), item_id.to_string()})
      .as_read();
}

tev_async::Task<tev::Result<share::ShareItemPreflight, Error>> get_item_share_preflight(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_uuid::Uuid<tev_uuid::Item>& item_id) {
  co_return co_await client.request<share::ShareItemPreflight>(get_item_share_preflight_request(vault_id, item_id));
}

tev::Result<RequestBuilder, Error> validate_recipients_request(const share::ValidateRecipientsRequest& body) {
  // A POST that only reads.
  return with_json_body(
      RequestBuilder(StandardMethod::Post, {"api", "v4", "itemshare", "validate-recipients"}).as_read(), body,
      kShareBodyContext);
}

tev_async::Task<tev::Result<share::ValidateRecipientsResponse, Error>> validate_recipients(
    const AuthenticatedVqClient& client, const share::ValidateRecipientsRequest& body) {
  // The builder's Result is passed on unopened, so a body that cannot be written comes back as
  // this task's error.
  co_return co_await send_built<share::ValidateRecipientsResponse>(client, validate_recipients_request(body));
}

tev::Result<RequestBuilder, Error> create_item_share_request(const share::CreateRequest& body) {
  // Left without as_read because this call creates a share on the server; marking it would
  // misdescribe a request that changes state.
  return with_json_body(RequestBuilder(StandardMethod::Post, {"api", "v4", "itemshare"}), body, kShareBodyContext);
}

tev_async::Task<tev::Result<share::CreateResponse, Error>> create_item_share(const AuthenticatedVqClient& client,
                                                                             const share::CreateRequest& body) {
  co_return co_await send_built<share::CreateResponse>(client, create_item_share_request(body));
}

}  // namespace tev_sdk_vq_client::routes
