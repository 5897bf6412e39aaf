/*
 * Hands out a signed throttling token, reusing the cached one until its renewal time. get reads
 * the cache under a shared lock and otherwise calls regenerate, which signs without the lock and
 * takes it exclusively to store the result.
 */
#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"

#include <limits>
#include <mutex>

#include "foundation/tev-base/settings.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-time/rfc3339.h"
#include "sdk/tev-sdk-throttle-token/paseto.h"

namespace tev_sdk_throttle_token {
namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::seconds;

// "2025-01-02T03:04:05Z" for whole seconds since the epoch.
std::optional<std::string> rfc3339_utc(std::int64_t unix_seconds) {
  auto t = tev_time::Rfc3339Timestamp::from_unix(unix_seconds);
  if (!t) return std::nullopt;
  return t->to_string();
}

}  // namespace

// The inner block releases the shared lock before regenerate locks the same mutex exclusively;
// holding it across the call would deadlock.
tev::Result<std::string, ThrottleTokenError> ThrottleTokenSource::get() {
  {
    std::shared_lock lock(mutex_);
    if (cache_.has_value()) {
      const tev_now::SystemTime::duration since_epoch = cache_->expiry.time_since_epoch();
      // Compares before subtracting, because an expiry too near the clock's minimum would overflow
      // in the next step.
      if (since_epoch < tev_now::SystemTime::duration::min() + kRenewBeforeExpiry) {
        return tev::Err(ThrottleTokenError::expiration());
      }
      const tev_now::SystemTime renew_at = cache_->expiry - kRenewBeforeExpiry;
      // A token signed at second 0 expires at 3600 and is reused before 3300; at exactly 3300 a
      // new one is signed.
      if (tev_now::now() < renew_at) return std::string(cache_->token);
    }
  }
  return regenerate();
}

tev::Result<std::string, ThrottleTokenError> ThrottleTokenSource::regenerate() {
  // The 64-byte secret key lives only in this call and is wiped on return.
  auto secret_key = paseto::secret_key_from_seed(seed_.span());
  if (!secret_key) return tev::Err(ThrottleTokenError::invalid_token());

  const tev_now::SystemTime signed_at = tev_now::now();
  // The limit is moved to the other side so that the check itself cannot overflow.
  if (signed_at.time_since_epoch() > tev_now::SystemTime::duration::max() - kTokenLifetime) {
    return tev::Err(ThrottleTokenError::expiration());
  }
  const tev_now::SystemTime expiry = signed_at + kTokenLifetime;
  // Rounds down to whole seconds for the claims, while the cache keeps the finer expiry. Signing
  // at 1000.7 gives iat 1000 and exp 4600, with 4600.7 cached.
  const std::int64_t iat = floor<seconds>(signed_at.time_since_epoch()).count();
  const std::optional<std::string> iat_text = rfc3339_utc(iat);
  const std::optional<std::string> exp_text = rfc3339_utc(iat + kTokenLifetime.count());
  if (!iat_text || !exp_text) return tev::Err(ThrottleTokenError::invalid_token());

  tev_json::Writer claims;
  claims.begin_object();
  claims.field("iat", *iat_text);
  claims.field("exp", *exp_text);
  claims.end_object();
  auto claims_text = std::move(claims).finish();
  if (!claims_text) return tev::Err(ThrottleTokenError::invalid_token());

  tev_json::Writer footer;
  footer.begin_object();
  footer.field("kid", key_id_);
  footer.end_object();
  auto footer_text = std::move(footer).finish();
  if (!footer_text) return tev::Err(ThrottleTokenError::footer());

  auto token = paseto::sign_v4_public(secret_key->span(), *claims_text, *footer_text,
                                      tev::settings::kThrottleTokenImplicitAssertion);
  // Cleared as soon as signing is done and before the result is tested, so the key is gone on both
  // paths.
  secret_key->clear_and_release();
  if (!token) return tev::Err(ThrottleTokenError::invalid_token());

  {
    std::unique_lock lock(mutex_);
    // The token is copied here because the local one is returned below, after the lock is
    // released.
    cache_ = Cached{*token, expiry};
  }
  return std::move(token).value();
}

}  // namespace tev_sdk_throttle_token
