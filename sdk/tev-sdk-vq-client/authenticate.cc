#include "sdk/tev-sdk-vq-client/authenticate.h"

#include <memory>
#include <utility>

#include "sdk/tev-sdk-vq-client/authenticate_session.h"
#include "sdk/tev-sdk-vq-client/vq_session_refresher.h"

namespace tev_sdk_vq_client {

tev_async::Task<tev::Result<AuthenticatedVqClient, Error>> authenticate(
    const UnauthenticatedVqClient& client, const auth_flow::AuthCredentials& credentials,
    const tev_sdk_device::device::SdkDevice& device) {
  TEV_CO_ASSIGN_OR_RETURN(auth_flow::SignedIn signed_in,
                          co_await auth_flow::authenticate_session(client.session(), credentials, device,
                                                                   client.throttle_token_source()));
  auto refresher = std::make_shared<VqSessionRefresher>(std::move(signed_in.session),
                                                        std::move(signed_in.credentials), device,
                                                        client.throttle_token_source());
  co_return AuthenticatedVqClient(client.base_url(), std::move(refresher), {}, client.throttle_token_source());
}

}  // namespace tev_sdk_vq_client
