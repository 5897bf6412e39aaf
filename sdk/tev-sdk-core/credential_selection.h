// How a client signs in: its service-account token decoded, with the
// throttle secret taken out of it, the header every request of the client
// carries and the device id.
#ifndef TEV_SDK_TEV_SDK_CORE_CREDENTIAL_SELECTION_H_
#define TEV_SDK_TEV_SDK_CORE_CREDENTIAL_SELECTION_H_

#include <optional>

#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-device/client_config.h"
#include "sdk/tev-sdk-service-account/types.h"
#include "sdk/tev-sdk-throttle-token/throttle_secret.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_core::credential_selection {

struct AuthenticationMethod {
  std::optional<tev_sdk_throttle_token::ThrottleSecret> throttle_secret;
  tev_sdk_service_account::types::ServiceAccountCredentials credentials;  // without the throttle secret
  tev_sdk_vq_client::HeaderMap extra_headers;                          // TEV-Data-Consistency: eventual
  tev_uuid::Uuid<tev_uuid::Device> device_uuid;
};

// ServiceAccountTokenParsing with the token's error when it does not read.
[[nodiscard]] tev::Result<AuthenticationMethod, Error> select_authentication_method(
    const tev_sdk_device::client_config::ClientConfig& config);

}  // namespace tev_sdk_core::credential_selection

#endif  // TEV_SDK_TEV_SDK_CORE_CREDENTIAL_SELECTION_H_
