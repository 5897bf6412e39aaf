/*
 * Runs a table of item service errors through the conversion and checks the kind and displayed
 * text of each result.
 */
#include "sdk/tev-sdk-core/item_api_error.h"

#include <gtest/gtest.h>

namespace tev_sdk_core {
namespace {

using ItemApiError = tev_sdk_decrypted_item_api::Error;

TEST(ItemApiErrors, RateLimitAndSessionExpiryKeepTheirOwnKindsEverythingElseIsItemApi) {
  // A null message leaves the exact wording of that row open; its display is still compared with
  // the source error's own log text, so a prefix added by the conversion would fail.
  const struct {
    ItemApiError error;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {ItemApiError::rate_limited("uploading a file"), ErrorKind::RateLimitExceeded,
       "uploading a file: rate limit exceeded"},
      {ItemApiError::session_expired(), ErrorKind::DesktopSessionExpired, "session expired"},
      {ItemApiError::file_too_large(), ErrorKind::ItemApi, nullptr},
      {ItemApiError::internal("boom"), ErrorKind::ItemApi, "boom"},
      {ItemApiError::request_timeout("uploading a file"), ErrorKind::ItemApi, nullptr},
  };
  for (const auto& c : cases) {
    const Error e = error_from_item_api(c.error);
    EXPECT_EQ(e.kind(), c.kind);
    // The item service's message alone.
    EXPECT_EQ(e.display(), tev_log::to_log_string(c.error));
    if (c.message != nullptr) {
      EXPECT_EQ(e.display(), c.message);
    }
  }
}

}  // namespace
}  // namespace tev_sdk_core
