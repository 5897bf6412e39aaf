// A client's first sign-in: the sign-in flow with the token's credentials,
// then the session refresher around the session it gave, inside the signed-in
// client (same base URL and throttling-token source, no default headers of
// its own).
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_H_

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"

namespace tev_sdk_vq_client {

tev_async::Task<tev::Result<AuthenticatedVqClient, Error>> authenticate(
    const UnauthenticatedVqClient& client, const auth_flow::AuthCredentials& credentials,
    const tev_sdk_device::device::SdkDevice& device);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATE_H_
