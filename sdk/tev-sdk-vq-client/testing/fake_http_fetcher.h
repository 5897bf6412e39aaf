// Test-only stand-ins for the transport and the session owner.
//
// FakeHttpFetcher keeps every exchange it is handed and answers each with the
// reply function's result (by default an empty 200); a reply body longer than
// the request's max_reply_bytes fails as the transport fails it. FakeSessionRefresher
// hands out a list of sessions in turn: get_session gives the current one,
// each refresh_session moves to the next (or fails with the scripted error).
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_FAKE_HTTP_FETCHER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_FAKE_HTTP_FETCHER_H_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/session.h"
#include "sdk/tev-sdk-vq-client/session_refresher.h"

namespace tev_sdk_vq_client::testing {

class FakeHttpFetcher final : public tev_sdk_http_fetcher::HttpFetcher {
 public:
  using Reply = tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>;
  using ReplyFn = std::function<Reply(const tev_sdk_http_fetcher::HttpRequest& request, std::size_t index)>;

  void set_reply(ReplyFn reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
  }

  tev_async::Task<Reply> request(tev_sdk_http_fetcher::HttpRequest request) override {
    ReplyFn reply;
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      index = requests_.size();
      requests_.push_back(request);
      reply = reply_;
    }
    Reply answer = reply ? reply(request, index) : Reply(tev_sdk_http_fetcher::Bytes());
    // A reply longer than the request allows fails as over the real transport.
    if (answer.has_value() && answer.value().size() > request.max_reply_bytes)
      co_return tev::Err(tev_sdk_http_fetcher::HttpClientError::reply_too_long(request.url));
    co_return answer;
  }

  std::vector<tev_sdk_http_fetcher::HttpRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  ReplyFn reply_;
  std::vector<tev_sdk_http_fetcher::HttpRequest> requests_;
};

// The value of a header in a sent exchange, or none.
inline std::optional<std::string> header(const tev_sdk_http_fetcher::HttpRequest& request, std::string_view name) {
  for (const auto& [n, v] : request.headers)
    if (n == name) return v;
  return std::nullopt;
}

// A token source that signs tokens, and one whose seed cannot sign
// ("error parsing paseto token").
inline std::shared_ptr<tev_sdk_throttle_token::ThrottleTokenSource> signing_token_source() {
  tev::SecretBytes seed(32);
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
  return std::make_shared<tev_sdk_throttle_token::ThrottleTokenSource>(
      tev_sdk_throttle_token::ThrottleSecret{std::move(seed), "throttle-kid"});
}
inline std::shared_ptr<tev_sdk_throttle_token::ThrottleTokenSource> failing_token_source() {
  return std::make_shared<tev_sdk_throttle_token::ThrottleTokenSource>(
      tev_sdk_throttle_token::ThrottleSecret{tev::SecretBytes(5), "throttle-kid"});
}

class FakeSessionRefresher final : public SessionRefresher {
 public:
  explicit FakeSessionRefresher(std::vector<std::shared_ptr<const AuthenticatedSession>> sessions)
      : sessions_(std::move(sessions)) {}

  // Every later refresh fails with `error`.
  void fail_refresh_with(Error error) {
    std::lock_guard<std::mutex> lock(mutex_);
    refresh_error_ = std::move(error);
  }
  int refreshes() const { return refreshes_.load(); }

  tev_async::Task<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> get_session() override {
    std::lock_guard<std::mutex> lock(mutex_);
    co_return sessions_.at(current_);
  }
  tev_async::Task<tev::Result<void, Error>> refresh_session() override {
    ++refreshes_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (refresh_error_.has_value()) co_return tev::Err(*refresh_error_);
    if (current_ + 1 < sessions_.size()) ++current_;
    co_return tev::Result<void, Error>();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const AuthenticatedSession>> sessions_;
  std::size_t current_ = 0;
  std::optional<Error> refresh_error_;
  std::atomic<int> refreshes_{0};
};

}  // namespace tev_sdk_vq_client::testing

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_FAKE_HTTP_FETCHER_H_
