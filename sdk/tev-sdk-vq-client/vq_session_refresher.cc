#include "sdk/tev-sdk-vq-client/vq_session_refresher.h"

#include <optional>
#include <utility>

#include "sdk/tev-sdk-vq-client/authenticate_session.h"

namespace tev_sdk_vq_client::session_refresher {

VqSessionRefresher::VqSessionRefresher(std::shared_ptr<const AuthenticatedSession> session,
                                       refresh_credentials::RefreshCredentials credentials,
                                       tev_sdk_device::device::SdkDevice device,
                                       std::shared_ptr<ThrottleTokenSource> throttle_token_source)
    : device_(std::move(device)),
      throttle_token_source_(std::move(throttle_token_source)),
      credentials_(std::move(credentials)),
      session_(std::move(session)) {}

tev_async::Task<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> VqSessionRefresher::get_session() {
  tev_async::AsyncMutexGuard guard = co_await session_mutex_.lock();
  co_return std::shared_ptr<const AuthenticatedSession>(session_);
}

tev_async::Task<tev::Result<void, Error>> VqSessionRefresher::refresh_session() {
  std::optional<tev_async::AsyncMutexGuard> credentials_guard = credentials_mutex_.try_lock();
  if (!credentials_guard.has_value()) {
    // Another caller is refreshing: wait for it to end, whatever its outcome.
    tev_async::AsyncMutexGuard waited = co_await credentials_mutex_.lock();
    co_return tev::Result<void, Error>();
  }

  if (throttle_token_source_) {
    auto renewed = throttle_token_source_->regenerate();
    if (!renewed.has_value()) {
      const std::string message(renewed.error().message());
      co_return tev::Err(renewed.error().kind() == tev_sdk_throttle_token::ThrottleTokenError::Kind::InvalidToken
                             ? Error::throttle_token(message)
                             : Error::new_internal_error(message));
    }
  }

  tev_async::AsyncMutexGuard session_guard = co_await session_mutex_.lock();
  tev::Result<auth_flow::SignedIn, Error> signed_in =
      co_await auth_flow::authenticate_session(session_->inner(), credentials_, device_, throttle_token_source_);
  if (!signed_in.has_value()) co_return tev::Err(std::move(signed_in).error());
  // The new credentials are dropped: the stored ones stay as they were.
  session_ = std::move(signed_in.value().session);
  co_return tev::Result<void, Error>();
}

}  // namespace tev_sdk_vq_client::session_refresher
