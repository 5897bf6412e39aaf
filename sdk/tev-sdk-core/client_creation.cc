#include "sdk/tev-sdk-core/client_creation.h"

#include <string>
#include <utility>

#include "sdk/tev-sdk-core/credential_selection.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticate.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"

namespace tev_sdk_core {

tev_async::Task<tev::Result<SignedInVqClient, Error>> get_authenticated_vq_client(
    const tev_sdk_device::client_config::ClientConfig& config,
    std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher) {
  TEV_CO_ASSIGN_OR_RETURN(credential_selection::AuthenticationMethod method,
                          credential_selection::select_authentication_method(config));
  tev_sdk_vq_client::auth_flow::AuthCredentials credentials(
      std::make_unique<tev_sdk_service_account::types::ServiceAccountCredentials>(std::move(method.credentials)));
  const tev_sdk_device::device::SdkDevice device(method.device_uuid.as_str(), config);
  std::shared_ptr<tev_sdk_throttle_token::ThrottleTokenSource> throttle_source;
  if (method.throttle_secret.has_value())
    throttle_source = std::make_shared<tev_sdk_throttle_token::ThrottleTokenSource>(std::move(*method.throttle_secret));
  std::string base_url = credentials.to_account_details().sign_in_address;
  const tev_sdk_vq_client::UnauthenticatedVqClient unauthenticated(
      std::move(base_url), device, std::move(fetcher), std::move(method.extra_headers), std::move(throttle_source));

  tev::Result<tev_sdk_vq_client::AuthenticatedVqClient, tev_sdk_vq_client::Error> signed_in =
      co_await tev_sdk_vq_client::authenticate(unauthenticated, credentials, device);
  if (!signed_in.has_value()) co_return tev::Err(Error::with_payload(ErrorKind::Auth, signed_in.error()));
  co_return SignedInVqClient{std::move(signed_in).value(), std::move(credentials).into_credentials()};
}

tev_async::Task<tev::Result<std::shared_ptr<Client>, Error>> create_client(
    const tev_sdk_device::client_config::ClientConfig& config,
    std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher) {
  TEV_CO_ASSIGN_OR_RETURN(SignedInVqClient signed_in, co_await get_authenticated_vq_client(config, std::move(fetcher)));
  auto vq_client = std::make_shared<const tev_sdk_vq_client::AuthenticatedVqClient>(std::move(signed_in.client));
  auto unlock = std::make_unique<tev_sdk_vq_client::auth_flow::UnlockCredentials>(std::move(signed_in.credentials));
  co_return std::make_shared<Client>(std::move(vq_client), std::move(unlock));
}

}  // namespace tev_sdk_core
