// The sign-in flow: lookup, the device step the server asks for, SRP-6a with
// the stored x, key confirmation and the signed, encrypted completion. Both a
// client's first sign-in (AuthCredentials) and every refresh
// (RefreshCredentials) run it. Nothing is retried: the first failure ends the
// flow, and a 401 on any step is Unauthorized (never a refresh): the flow is
// given no refresher, so it cannot call one while a refresh holds its locks.
//
//   TEV_CO_ASSIGN_OR_RETURN(SignedIn signed_in,
//       co_await authenticate_session(std::move(unauthenticated), credentials, device, throttle_source));
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_SESSION_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_SESSION_H_

#include <memory>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/refresh_credentials.h"
#include "sdk/tev-sdk-vq-client/session.h"
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"
#include "vq/tev-vq-types/auth.h"

namespace tev_sdk_vq_client::auth_flow {

// The new session (shared from the start: its counter is atomic) and what the
// next sign-in needs.
struct SignedIn {
  std::shared_ptr<AuthenticatedSession> session;
  refresh_credentials::RefreshCredentials credentials;
};

tev_async::Task<tev::Result<SignedIn, Error>> authenticate_session(
    UnauthenticatedSession session, const AuthProvider& credentials, const tev_sdk_device::device::SdkDevice& device,
    std::shared_ptr<ThrottleTokenSource> throttle_token_source);

// The device step of a lookup reply with a status: registration or
// re-authorisation and one more lookup when the server asks for one. Gives
// the reply the flow goes on with.
tev_async::Task<tev::Result<tev_vq_types::auth::AuthResponse, Error>> handle_device_status(
    const UnauthenticatedVqClient& client, tev_vq_types::auth::AuthResponse reply, const AccountDetails& account,
    const tev_uuid::Uuid<tev_uuid::User>* user_uuid, const tev_sdk_device::device::SdkDevice& device);

// The completion on the new session; Internal "the server returned a session
// for a different user than expected" when a known user is not the one named.
tev_async::Task<tev::Result<tev_uuid::Uuid<tev_uuid::User>, Error>> complete_auth(
    const AuthenticatedSession& session, const UnauthenticatedVqClient& client,
    const tev_uuid::Uuid<tev_uuid::User>* known_user_uuid, const tev_sdk_device::device::SdkDevice& device);

}  // namespace tev_sdk_vq_client::auth_flow

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_SESSION_H_
