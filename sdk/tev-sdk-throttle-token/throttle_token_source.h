// The throttling token of a client: a PASETO v4.public token signed with the
// throttle secret's seed, sent with every request, cached and signed again
// 300 seconds before it expires.
//
//   claims  {"iat": <signing time>, "exp": <signing time + 3600 s>}, RFC 3339
//           with whole seconds and "Z"
//   footer  {"kid": <the secret's uuid>}
//   implicit assertion  tev::settings::kThrottleTokenImplicitAssertion
//
// One source per client, shared by its request paths and its session
// refresher; safe to use from any number of threads. The cache is under a
// reader-writer lock held only to read or to replace it, never while signing:
// two callers that find the token due both sign, and the one stored last
// stays.
#ifndef TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_SOURCE_H_
#define TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_SOURCE_H_

#include <chrono>
#include <optional>
#include <shared_mutex>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-now/now.h"
#include "sdk/tev-sdk-throttle-token/throttle_secret.h"
#include "sdk/tev-sdk-throttle-token/throttle_token_error.h"

namespace tev_sdk_throttle_token {

inline constexpr std::chrono::seconds kTokenLifetime{3600};
inline constexpr std::chrono::seconds kRenewBeforeExpiry{300};

class ThrottleTokenSource {
 public:
  explicit ThrottleTokenSource(ThrottleSecret secret)
      : key_id_(std::move(secret.uuid)), seed_(std::move(secret.seed)) {}
  ThrottleTokenSource(const ThrottleTokenSource&) = delete;
  ThrottleTokenSource& operator=(const ThrottleTokenSource&) = delete;

  // The cached token, or a new one when there is none or it expires within
  // 300 seconds (by tev_now::now()).
  [[nodiscard]] tev::Result<std::string, ThrottleTokenError> get();
  // Signs a new token, caches it with its expiry and returns it. A failure
  // leaves the cache as it was.
  [[nodiscard]] tev::Result<std::string, ThrottleTokenError> regenerate();

 private:
  struct Cached {
    std::string token;
    tev_now::SystemTime expiry;
  };

  const std::string key_id_;
  const tev::SecretBytes seed_;
  std::shared_mutex mutex_;
  std::optional<Cached> cache_;  // guarded by mutex_
};

}  // namespace tev_sdk_throttle_token

#endif  // TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_SOURCE_H_
