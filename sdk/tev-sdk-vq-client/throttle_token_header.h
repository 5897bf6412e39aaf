// The throttle-token step of both request paths: the client's token source
// (shared by the sign-in, the session refresher and the clients) puts its
// current token into a request's headers.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_

#include <memory>
#include <string>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_vq_client {

inline constexpr std::string_view kThrottlingTokenHeader = "TEV-Throttling-Token";

using tev_sdk_throttle_token::ThrottleTokenSource;

// No source: nothing happens. Otherwise the source's token goes into
// "TEV-Throttling-Token" (replacing an earlier value); a failing source gives
// ThrottleToken with the failure's log form and leaves `headers` unchanged.
[[nodiscard]] tev::Result<void, Error> insert_throttle_token_header(HeaderMap& headers,
                                                                    ThrottleTokenSource* source);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_
