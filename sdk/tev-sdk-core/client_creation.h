// Client creation after the client id is taken: decode the token, describe
// the device, sign in, and put the signed-in server client and the
// account-unlock provider together into a Client. Nothing is stored here.
//
//   token unreadable  ServiceAccountTokenParsing
//   sign-in failed    Auth, with the server connection's error
#ifndef TEV_SDK_TEV_SDK_CORE_CLIENT_CREATION_H_
#define TEV_SDK_TEV_SDK_CORE_CLIENT_CREATION_H_

#include <memory>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-device/client_config.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-service-account/types.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

namespace tev_sdk_core {

struct SignedInVqClient {
  tev_sdk_vq_client::AuthenticatedVqClient client;
  std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> credentials;
};

// Signs in with the configuration's token over `fetcher`.
tev_async::Task<tev::Result<SignedInVqClient, Error>> get_authenticated_vq_client(
    const tev_sdk_device::client_config::ClientConfig& config,
    std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher);

// get_authenticated_vq_client, then the Client around its result.
tev_async::Task<tev::Result<std::shared_ptr<Client>, Error>> create_client(
    const tev_sdk_device::client_config::ClientConfig& config,
    std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher);

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_CLIENT_CREATION_H_
