/*
 * Sends one GET through the authenticated client and passes its result on as it came, so a failure
 * stays a client error and is not turned into the item service's Error.
 */
#include "sdk/tev-sdk-decrypted-item-api/account_keysets.h"

#include <utility>

namespace tev_sdk_decrypted_item_api {

tev_async::Task<tev::Result<tev_vq_types::keyset::KeysetsResponse, tev_sdk_vq_client::Error>> get_account_keysets(
    const tev_sdk_vq_client::AuthenticatedVqClient& client) {
  tev_sdk_vq_client::RequestBuilder builder(tev_sdk_vq_client::StandardMethod::Get,
                                            {"api", "v2", "account", "keysets"});
  co_return co_await client.request<tev_vq_types::keyset::KeysetsResponse>(std::move(builder));
}

}  // namespace tev_sdk_decrypted_item_api
