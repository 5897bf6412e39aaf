// VqSessionRefresher: owns a client's one current session and everything a
// new sign-in needs, and is the only place the session is replaced.
//
// Two asynchronous locks, always taken in this order: `credentials` (held for
// a whole refresh, which is what merges overlapping refreshes into one
// sign-in) and `session` (held while the new sign-in runs, so requests that
// start meanwhile wait for the new session instead of meeting a 401).
// get_session takes only `session`. A caller that finds a refresh under way
// waits for it to end and returns success without looking at its outcome;
// no generation is compared, so a refresh asked for after another has ended
// signs in again.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_VQ_SESSION_REFRESHER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_VQ_SESSION_REFRESHER_H_

#include <memory>

#include "foundation/tev-async/async_mutex.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/refresh_credentials.h"
#include "sdk/tev-sdk-vq-client/session_refresher.h"
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client::session_refresher {

class VqSessionRefresher final : public SessionRefresher {
 public:
  VqSessionRefresher(std::shared_ptr<const AuthenticatedSession> session,
                     refresh_credentials::RefreshCredentials credentials, tev_sdk_device::device::SdkDevice device,
                     std::shared_ptr<ThrottleTokenSource> throttle_token_source);

  tev_async::Task<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> get_session() override;
  // Renews the throttling token (a failure sends nothing), then signs in
  // again with both locks held; a failed sign-in keeps the old session.
  tev_async::Task<tev::Result<void, Error>> refresh_session() override;

 private:
  const tev_sdk_device::device::SdkDevice device_;
  const std::shared_ptr<ThrottleTokenSource> throttle_token_source_;
  tev_async::AsyncMutex credentials_mutex_;
  const refresh_credentials::RefreshCredentials credentials_;  // read under credentials_mutex_, never replaced
  tev_async::AsyncMutex session_mutex_;
  std::shared_ptr<const AuthenticatedSession> session_;  // guarded by session_mutex_
};

}  // namespace tev_sdk_vq_client::session_refresher

namespace tev_sdk_vq_client {
using session_refresher::VqSessionRefresher;
}

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_VQ_SESSION_REFRESHER_H_
