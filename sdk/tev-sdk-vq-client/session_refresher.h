// SessionRefresher: what the signed-in request path needs of whoever owns the
// session. On HTTP 401 the path calls refresh_session once, then get_session
// for the session to resend with.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_REFRESHER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_REFRESHER_H_

#include <memory>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/session.h"

namespace tev_sdk_vq_client::session_refresher {

class SessionRefresher {
 public:
  virtual ~SessionRefresher() = default;
  // The current session.
  virtual tev_async::Task<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> get_session() = 0;
  // Replaces the current session by a freshly signed-in one, or waits for a
  // replacement already under way. A failure leaves the old session in place.
  virtual tev_async::Task<tev::Result<void, Error>> refresh_session() = 0;
};

}  // namespace tev_sdk_vq_client::session_refresher

namespace tev_sdk_vq_client {
using session_refresher::SessionRefresher;
}

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_REFRESHER_H_
