// The throttling token of a request: a source of current tokens, shared by the
// sign-in, the session refresher and the clients, and the step that puts its
// token into a request's headers.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_

#include <memory>
#include <string>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_vq_client {

inline constexpr std::string_view kThrottlingTokenHeader = "TEV-Throttling-Token";

// What the request paths need of a throttling-token source: the current token
// text (made anew when it is missing or due), or the failure's log form.
// Safe to call from any number of threads at once.
class ThrottleTokenProvider {
 public:
  virtual ~ThrottleTokenProvider() = default;
  [[nodiscard]] virtual tev::Result<std::string, std::string> current_token() = 0;
};

// No source: nothing happens. Otherwise the source's token goes into
// "TEV-Throttling-Token" (replacing an earlier value); a failing source gives
// ThrottleToken with the failure's log form and leaves `headers` unchanged.
[[nodiscard]] tev::Result<void, Error> insert_throttle_token_header(HeaderMap& headers,
                                                                    ThrottleTokenProvider* source);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_THROTTLE_TOKEN_HEADER_H_
