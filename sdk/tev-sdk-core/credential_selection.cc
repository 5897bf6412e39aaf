#include "sdk/tev-sdk-core/credential_selection.h"

#include <string>
#include <utility>

#include "sdk/tev-sdk-service-account/parse.h"
#include "sdk/tev-sdk-vq-client/session.h"

namespace tev_sdk_core::credential_selection {

tev::Result<AuthenticationMethod, Error> select_authentication_method(
    const tev_sdk_device::client_config::ClientConfig& config) {
  auto parsed = tev_sdk_service_account::parse(config.auth.service_account_token.view());
  if (!parsed.has_value()) return tev::Err(Error::with_payload(ErrorKind::ServiceAccountTokenParsing, parsed.error()));
  tev_sdk_service_account::types::ServiceAccountCredentials credentials = std::move(parsed).value();
  std::optional<tev_sdk_throttle_token::ThrottleSecret> secret = std::move(credentials.throttle_secret);
  credentials.throttle_secret.reset();
  tev_uuid::Uuid<tev_uuid::Device> device_uuid = credentials.device_uuid;
  tev_sdk_vq_client::HeaderMap headers;
  headers.emplace(std::string(tev_sdk_vq_client::kDataConsistencyHeader), "eventual");
  return AuthenticationMethod{std::move(secret), std::move(credentials), std::move(headers), std::move(device_uuid)};
}

}  // namespace tev_sdk_core::credential_selection
