// The sign-in requests, one function each.
//
// Before a session exists (through UnauthenticatedVqClient: plain JSON both
// ways, no session MAC, a 401 is Unauthorized and never refreshed):
//   lookup_auth         POST api/v3/auth/start         {"email","skFormat","skid","deviceUuid"[,"userUuid"]}
//   register_device     POST api/v1/device             the device record, X-Norvane-Session-Id
//   reauthorize_device  PUT  api/v1/device/{id}/reauthorize  no body, X-Norvane-Session-Id
//   auth                POST api/v2/auth               {"userA"}, X-Norvane-Session-Id
//   confirm_key         POST api/v2/auth/confirm-key   {"clientVerifyHash"}, X-Norvane-Session-Id
// On the new session (signed and encrypted, not through the refreshing path):
//   complete_auth       POST api/v2/auth/complete      {"client": descriptor, "device": null}
// Bodies are compact JSON with their keys in this order.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_API_H_

#include <memory>
#include <string>
#include <string_view>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/routes/auth.h"
#include "sdk/tev-sdk-vq-client/session.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"
#include "vq/tev-vq-types/auth.h"

namespace tev_sdk_vq_client::routes::auth {

inline constexpr std::string_view kCompletionReadingContext = "when deserializing to auth verify response";

// The lookup body: "userUuid" only when `user_uuid` is given.
[[nodiscard]] tev::Result<std::string, tev_json::Error> lookup_body(const auth_flow::AccountDetails& account,
                                                                   const tev_uuid::Uuid<tev_uuid::User>* user_uuid,
                                                                   std::string_view device_uuid);
// The registration body: "uuid", "clientName", "clientVersion", "name",
// "model", "osName", "osVersion", "userAgent"; Internal "when registering
// device: The OS name is invalid: <name>" for an operating system the
// device does not know.
[[nodiscard]] tev::Result<std::string, Error> device_registration_body(const tev_sdk_device::device::SdkDevice& device);

tev_async::Task<tev::Result<tev_vq_types::auth::AuthResponse, Error>> lookup_auth(
    const UnauthenticatedVqClient& client, const auth_flow::AccountDetails& account,
    const tev_uuid::Uuid<tev_uuid::User>* user_uuid, std::string_view device_uuid);

tev_async::Task<tev::Result<void, Error>> register_device(const UnauthenticatedVqClient& client,
                                                          const tev_sdk_device::device::SdkDevice& device,
                                                          std::string_view session_id);

tev_async::Task<tev::Result<void, Error>> reauthorize_device(const UnauthenticatedVqClient& client,
                                                             std::string_view device_uuid,
                                                             std::string_view session_id);

tev_async::Task<tev::Result<PostAuthResponse, Error>> auth(const UnauthenticatedVqClient& client,
                                                           const PostAuthRequest& request,
                                                           std::string_view session_id);

tev_async::Task<tev::Result<ConfirmKeyResponse, Error>> confirm_key(const UnauthenticatedVqClient& client,
                                                                    const ConfirmKeyRequest& request,
                                                                    std::string_view session_id);

// Sends the completion on `session` to `base_url`, with the throttling token
// when a source is given; the reply is opened with the session's key.
tev_async::Task<tev::Result<CompleteAuthResponse, Error>> complete_auth(const AuthenticatedSession& session,
                                                                        std::string_view base_url,
                                                                        std::string_view client_descriptor,
                                                                        ThrottleTokenSource* throttle_token_source);

}  // namespace tev_sdk_vq_client::routes::auth

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_API_H_
