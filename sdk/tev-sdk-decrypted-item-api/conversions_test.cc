/*
 * Checks how failures of the server client and refused item patches become item service errors.
 * Most tests walk a table: each row is converted, then its kind or whole error is compared, and
 * then its logged text, so a change of wording fails as surely as a change of kind. Client
 * failures are mostly built from a bare HTTP status, which runs the client's own classification
 * before the conversion under test. The wrapping of errors with a context is checked on top of
 * those conversions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using Ctx = OperationContext;
using VqError = tev_sdk_vq_client::Error;
using Transport = tev_sdk_http_fetcher::Error;

// Starts from a transport error, so the client's mapping of status codes is exercised too: 404 has
// to arrive as NotFound before the item conversion can choose its error.
VqError status(std::uint16_t code) { return VqError::from(Transport(Transport::Status{code})); }

// The text as it is logged, which may leave out part of what the error holds; the timeout check
// below therefore also reads text().
std::string text_of(const Error& e) { return tev_log::to_log_string(e); }

TEST(ItemServiceErrors, OperationPhrases) {
  // Indexed by the numeric value of the context, so the order matters: "sharing an item" stands at
  // index 4. Reordering the enum without this list makes the test fail.
  const char* phrases[kOperationContextCount] = {
      "performing an item operation", "performing an Environment operation", "performing a vault operation",
      "performing a file operation",  "sharing an item",                     "performing an account operation",
  };
  // The cast relies on the contexts being numbered from 0 without gaps up to
  // kOperationContextCount.
  for (int i = 0; i < kOperationContextCount; ++i) {
    EXPECT_EQ(operation_phrase(static_cast<Ctx>(i)), phrases[i]) << i;
  }
}

// The failure is the same 404 in each row and only the context changes. Item and ItemShare end in
// the same error, since what is missing when sharing is still an item.
TEST(ItemServiceErrors, NotFoundDependsOnTheOperation) {
  const struct {
    Ctx context;
    ErrorKind kind;
    const char* text;
  } cases[] = {
      {Ctx::Item, ErrorKind::ItemNotFound, "item couldn't be found"},
      {Ctx::ItemShare, ErrorKind::ItemNotFound, "item couldn't be found"},
      {Ctx::Environment, ErrorKind::EnvironmentNotFound, "environment couldn't be found"},
      {Ctx::Vault, ErrorKind::VaultNotFound, "vault couldn't be found"},
      {Ctx::File, ErrorKind::FileNotFound, "file couldn't be found"},
      {Ctx::Account, ErrorKind::AccountNotFound, "account couldn't be found"},
  };
  for (const auto& c : cases) {
    const Error e = Error::from_vq_client_error(status(404), c.context);
    EXPECT_EQ(e.kind(), c.kind) << c.text;
    EXPECT_EQ(text_of(e), c.text);
  }
}

// The context shows in the text only for 409, 403 and 429. Some statuses appear with two contexts:
// 401 gives one text for both Item and Account, while 409 names the vault operation in one row and
// the item operation in the other. 500 and 503 are both Internal but keep different texts.
TEST(ItemServiceErrors, ServerErrorsByKindAndContext) {
  const struct {
    // Held as a finished client error and not as a status code, because rows such as the throttle
    // token and the expired desktop session are built without one.
    VqError error;
    Ctx context;
    ErrorKind kind;
    const char* text;
  } cases[] = {
      {status(409), Ctx::Vault, ErrorKind::DataConflict,
       "data conflict occurred on the server: performing a vault operation"},
      {status(409), Ctx::Item, ErrorKind::DataConflict,
       "data conflict occurred on the server: performing an item operation"},
      {status(403), Ctx::ItemShare, ErrorKind::Forbidden,
       "you do not have the right permissions to perform this action: sharing an item"},
      {status(401), Ctx::Item, ErrorKind::BadCredentials, "bad credentials, please retry: failed to authenticate"},
      {status(401), Ctx::Account, ErrorKind::BadCredentials, "bad credentials, please retry: failed to authenticate"},
      {status(429), Ctx::File, ErrorKind::RateLimited, "performing a file operation: rate limit exceeded"},
      {status(429), Ctx::Environment, ErrorKind::RateLimited,
       "performing an Environment operation: rate limit exceeded"},
      {status(408), Ctx::Vault, ErrorKind::RequestTimeout, "request timeout"},
      {status(408), Ctx::ItemShare, ErrorKind::RequestTimeout, "request timeout"},
      {status(503), Ctx::Item, ErrorKind::Internal, "unexpected status code in response: 503 Service Unavailable"},
      {status(500), Ctx::Vault, ErrorKind::Internal, "internal server error"},
      {VqError::from(Transport(Transport::Message{tev_sdk_http_fetcher::kBodyReadFailed})), Ctx::Item,
       ErrorKind::Internal, "Unexpected error when retrieving response contents"},
      {VqError::throttle_token("token expired"), Ctx::Item, ErrorKind::BadCredentials,
       "bad credentials, please retry: bad service account token, please rotate it: token expired"},
      {VqError::device_specific("device deleted"), Ctx::Vault, ErrorKind::DeviceSpecific,
       "the encountered problem is specific to your current device: device deleted"},
      {VqError::from(Transport(Transport::HostFetcher{})), Ctx::File, ErrorKind::RequestLibrary,
       "request library compatibility issue, check that the your environment uses compatible versions: request "
       "functionality injected by the host caused an issue"},
      {VqError::of(VqError::Kind::DesktopSessionExpired), Ctx::Item, ErrorKind::SessionExpired, "session expired"},
  };
  for (const auto& c : cases) {
    // The row is const and the conversion takes its error by value, so it works on a copy and the
    // row stays intact.
    const Error e = Error::from_vq_client_error(c.error, c.context);
    EXPECT_EQ(e.kind(), c.kind) << c.text;
    EXPECT_EQ(text_of(e), c.text);
  }
  // The timeout keeps its phrase though it does not show it.
  EXPECT_EQ(Error::from_vq_client_error(status(408), Ctx::Vault).text(), "performing a vault operation");
}

TEST(ItemServiceErrors, AddErrContextMakesInternal) {
  tev::Result<int, Error> ok = 7;
  // A success passes through with its value, 7 in and 7 out, and the context is not used.
  auto passed = unlocker::add_err_context(std::move(ok), "unlocking vault");
  ASSERT_TRUE(passed.has_value());
  EXPECT_EQ(*passed, 7);

  // A result without a value shows that the wrapper also works for steps that only succeed or
  // fail. This error starts as RateLimited.
  tev::Result<void, Error> limited =
      tev::Err(Error::from_vq_client_error(status(429), Ctx::Item));
  auto wrapped = unlocker::add_err_context(std::move(limited), "unlocking vault when sharing item");
  ASSERT_FALSE(wrapped.has_value());
  EXPECT_EQ(wrapped.error().kind(), ErrorKind::Internal);
  // The inner part is the whole shown text of the first error, not just its phrase, so "rate limit
  // exceeded" survives although the kind does not.
  EXPECT_EQ(text_of(wrapped.error()),
            "unlocking vault when sharing item: performing an item operation: rate limit exceeded");

  tev::Result<int, Error> expired = tev::Err(Error::session_expired());
  auto wrapped_expired = unlocker::add_err_context(std::move(expired), "unlocking vault when sharing item");
  // Compared as a whole error: context, colon and inner text joined by the wrapper must equal an
  // Internal error built from the finished string.
  EXPECT_EQ(wrapped_expired.error(), Error::internal("unlocking vault when sharing item: session expired"));
}

// Each server reason is checked in two forms: the general error that from_patch_failure makes, and
// the SDK's own reason inside item_update_failed. The wordings differ on purpose of the table: a
// RaceCondition is a data conflict in the first form and "incorrect item version" in the second.
TEST(ItemServiceErrors, PatchFailureReasons) {
  using Server = tev_vq_patch_item_failure_reason::PatchItemFailedReason;
  const struct {
    Server server;
    Error error;
    const char* text;
    PatchItemFailedReason sdk;
    const char* sdk_text;
  } cases[] = {
      {Server::named(Server::Kind::SessionExpired), Error::internal("session expired"), "session expired",
       PatchItemFailedReason::SessionExpired, "item update failed: item expired"},
      {Server::named(Server::Kind::BadRequestBody), Error::bad_input("bad request body when updating items"),
       "bad input passed by the user: bad request body when updating items", PatchItemFailedReason::BadRequestBody,
       "item update failed: validation error"},
      {Server::named(Server::Kind::InsufficientPermissions),
       Error::forbidden("not sufficient permissions for the item update operation"),
       "you do not have the right permissions to perform this action: not sufficient permissions for the item "
       "update operation",
       PatchItemFailedReason::MissingPermission,
       "item update failed: you don't have the right permissions to execute this request"},
      {Server::named(Server::Kind::InternalServerError), Error::internal("internal server error"),
       "internal server error", PatchItemFailedReason::ServerError, "item update failed: server error"},
      {Server::named(Server::Kind::RaceCondition),
       Error::data_conflict("race condition when updating items in the same vault"),
       "data conflict occurred on the server: race condition when updating items in the same vault",
       PatchItemFailedReason::ItemVersionConflict, "item update failed: incorrect item version"},
      {Server::named(Server::Kind::FileNotFound), Error::file_not_found(), "file couldn't be found",
       PatchItemFailedReason::FileNotFound, "item update failed: file not found"},
      {Server::named(Server::Kind::ItemTooBig), Error::bad_input("item is too big"),
       "bad input passed by the user: item is too big", PatchItemFailedReason::ItemTooBig,
       "item update failed: item is too big"},
      {Server::from_code(102), Error::internal("unknown item patch failure"), "unknown item patch failure",
       PatchItemFailedReason::UnknownFailure, "item update failed: internal error"},
  };
  // The index is part of the check, so the rows must stay in the numeric order of both enums; a
  // new reason belongs at its own number, not simply at the end.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const Error e = Error::from_patch_failure(c.server);
    EXPECT_EQ(e, c.error) << i;
    EXPECT_EQ(text_of(e), c.text);
    // The two forms carry the same codes in the same order.
    EXPECT_EQ(static_cast<std::size_t>(c.sdk), i);
    // The last row is built from code 102 and stands at index 7, so an unknown code must take the
    // kind numbered 7, right after ItemTooBig, and not keep 102 as its kind.
    EXPECT_EQ(static_cast<std::size_t>(c.server.kind()), i);
    EXPECT_EQ(text_of(Error::item_update_failed(c.sdk)), c.sdk_text);
  }
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
