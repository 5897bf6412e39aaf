/*
 * Pins the exact wording of the item service's errors and how they behave when writing fails. One
 * table of sample errors, built through the public factories, serves both the wording test and the
 * failed-write test. Expected texts are spelled out here and not taken from the code under test,
 * so a changed or swapped message shows up as a failure. A formatter that fails at a chosen write
 * checks that no message goes on after an error.
 */
#include "sdk/tev-sdk-decrypted-item-api/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/tev-log/platform_forms.h"

namespace tev_sdk_decrypted_item_api {
namespace {

// Stands in for the server connection's error: a message-form value.
struct NotFoundServerError {};
// Declared in the struct's own namespace so that argument-dependent lookup finds it from the
// logging templates.
tev_log::FmtResult log_format(tev_log::Formatter& f, NotFoundServerError) {
  return f.write_str("resource not found");
}

// An error as a factory built it, with the kind and the message it has to show.
struct Case {
  Error error;
  ErrorKind kind;
  std::string_view text;
};

// One row for each kind, in enum order, because the wording test compares a row's index with its
// kind's value. A new kind needs its row at the matching place.
std::vector<Case> all_kinds() {
  return {
      {Error::rate_limited("performing a vault operation"), ErrorKind::RateLimited,
       "performing a vault operation: rate limit exceeded"},
      {Error::item_update_failed(PatchItemFailedReason::ItemTooBig), ErrorKind::ItemUpdateFailed,
       "item update failed: item is too big"},
      {Error::item_not_in_allowed_state(), ErrorKind::ItemNotInAllowedState, "item is not in an active state"},
      {Error::item_not_found(), ErrorKind::ItemNotFound, "item couldn't be found"},
      {Error::environment_not_found(), ErrorKind::EnvironmentNotFound, "environment couldn't be found"},
      {Error::vault_not_found(), ErrorKind::VaultNotFound, "vault couldn't be found"},
      {Error::file_not_found(), ErrorKind::FileNotFound, "file couldn't be found"},
      {Error::file_too_large(), ErrorKind::FileTooLarge, "cannot upload or download files larger than 50MB"},
      {Error::file_without_name(), ErrorKind::FileWithoutName, "cannot upload files without a name"},
      {Error::bad_input("item is too big"), ErrorKind::BadInput, "bad input passed by the user: item is too big"},
      {Error::data_conflict("race"), ErrorKind::DataConflict, "data conflict occurred on the server: race"},
      {Error::forbidden("no"), ErrorKind::Forbidden,
       "you do not have the right permissions to perform this action: no"},
      {Error::bad_credentials("x"), ErrorKind::BadCredentials, "bad credentials, please retry: x"},
      {Error::session_expired(), ErrorKind::SessionExpired, "session expired"},
      {Error::request_timeout("sharing an item"), ErrorKind::RequestTimeout, "request timeout"},
      {Error::device_specific("clock"), ErrorKind::DeviceSpecific,
       "the encountered problem is specific to your current device: clock"},
      {Error::request_library("some http failure"), ErrorKind::RequestLibrary, "some http failure"},
      {Error::getting_group(NotFoundServerError{}), ErrorKind::GettingGroup, "error getting group: resource not found"},
      {Error::account_not_found(), ErrorKind::AccountNotFound, "account couldn't be found"},
      {Error::internal("finding vault key in keychain: KeyNotFound"), ErrorKind::Internal,
       "finding vault key in keychain: KeyNotFound"},
  };
}

TEST(ItemApiError, MessageFormOfEveryKind) {
  const auto cases = all_kinds();
  // Stops the test when the number of rows and the number of kinds differ, for instance after a
  // kind was added without a row.
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(kErrorKindCount));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Together with the size check this proves that no kind is missing or listed twice.
    EXPECT_EQ(static_cast<std::size_t>(c.error.kind()), i);
    // An empty name would mean that the name table is shorter than the enum.
    EXPECT_FALSE(error_kind_name(c.kind).empty());
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
    // Debug style through the adapter shows the same text.
    EXPECT_EQ(fmt::format("{:?}", tev_log::display(c.error)), c.text);
  }
}

// Samples the first, a late and the last name, so a name dropped or inserted between them shifts
// at least one result.
TEST(ItemApiError, KindNames) {
  EXPECT_EQ(error_kind_name(ErrorKind::RateLimited), "RateLimited");
  EXPECT_EQ(error_kind_name(ErrorKind::GettingGroup), "GettingGroup");
  EXPECT_EQ(error_kind_name(ErrorKind::Internal), "Internal");
}

// The colon belongs to the fixed ending, so it is written even when the operation phrase is empty.
TEST(ItemApiError, RateLimitTextHasNothingInFront) {
  EXPECT_EQ(tev_log::to_log_string(Error::rate_limited("")), ": rate limit exceeded");
  EXPECT_EQ(tev_log::to_log_string(Error::rate_limited("x")), "x: rate limit exceeded");
}

TEST(ItemApiError, PatchReasonTexts) {
  const std::string_view texts[] = {
      "item expired", "validation error", "you don't have the right permissions to execute this request",
      "server error", "incorrect item version", "file not found", "item is too big", "internal error",
  };
  // Keeps the loop below within the array when a reason is added or removed.
  static_assert(std::size(texts) == kPatchItemFailedReasonCount);
  for (int i = 0; i < kPatchItemFailedReasonCount; ++i) {
    const auto reason = static_cast<PatchItemFailedReason>(i);
    EXPECT_EQ(tev_log::to_log_string(reason), texts[i]);
    // The view is converted to a string first because a literal and a string_view cannot be joined
    // with +.
    EXPECT_EQ(tev_log::to_log_string(Error::item_update_failed(reason)), "item update failed: " + std::string(texts[i]));
  }
}

TEST(ItemApiError, InternalErrorKeepsTheInnerLogFormAndItsPlaceholders) {
  // With this variable set, the inner text may be shown in clear and the expected placeholder
  // would not match.
  if (std::getenv("TEV_UNREDACT_LOGS") != nullptr) GTEST_SKIP() << "unredaction is set for this process";
  // The path is the sensitive part: it goes in as the inner text and must come out only as the
  // placeholder.
  const auto io = tev_log::IoError::wrapping(tev_log::IoErrorKind::Other, "/home/user/secret-path");
  const Error e = Error::internal_error("reading cached keys", io);
  EXPECT_EQ(e.kind(), ErrorKind::Internal);
  EXPECT_EQ(tev_log::to_log_string(e), "reading cached keys: Io { kind: Other, inner: \"<redacted>\" }");
  // Wrapped again, the placeholder stays.
  const Error outer = Error::internal_error("unlocking vault", e);
  // Contexts pile up with the outermost first. The inner error is already plain text by now, so
  // its quotes and placeholder are carried over unchanged.
  EXPECT_EQ(tev_log::to_log_string(outer),
            "unlocking vault: reading cached keys: Io { kind: Other, inner: \"<redacted>\" }");
}

TEST(SourceLocationForm, PathColonLine) {
  EXPECT_EQ(tev_log::to_log_string(SourceLocation{"sdk/items/unlock.cc", 7}), "sdk/items/unlock.cc:7");
  // Captures this very line, so the expected text is built from the captured values and edits
  // above do not break the test.
  const auto here = SourceLocation::from(tev::SourceLocation::current());
  const std::string text = tev_log::to_log_string(here);
  EXPECT_EQ(text, here.file + ":" + std::to_string(here.line));
  // Only the end of the path is checked, since the directory in front depends on how the build
  // names its sources.
  EXPECT_NE(text.find("error_test.cc:"), std::string::npos);
}

// Fails on write number `fail_at` (0-based) and counts every write attempted.
class FailingFormatter final : public tev_log::Formatter {
 public:
  explicit FailingFormatter(int fail_at) : fail_at_(fail_at) {}
  // The failing write is counted but adds no text. Later writes succeed again on purpose, so code
  // that ignored the failure would carry on and be caught by the flag.
  tev_log::FmtResult write_str(std::string_view text) override {
    const int n = writes_++;
    if (n == fail_at_) return false;
    if (n > fail_at_) written_after_failure_ = true;
    out_.append(text);
    return true;
  }
  int writes() const { return writes_; }
  bool written_after_failure() const { return written_after_failure_; }

 private:
  int fail_at_;
  int writes_ = 0;
  bool written_after_failure_ = false;
  std::string out_;
};

// Each error is written three times, failing at write 0, 1 and 2. A message takes one or two
// writes, so the last round also covers the case where the failure is never reached.
TEST(ItemApiError, FormStopsAtTheFirstFailedWrite) {
  for (const Case& c : all_kinds()) {
    for (int fail_at = 0; fail_at < 3; ++fail_at) {
      FailingFormatter f(fail_at);
      const bool ok = static_cast<bool>(log_format(f, c.error));
      // More writes than fail_at means the failing one was reached. For a two-write message and
      // fail_at 1, the count has to be exactly 2 and the result false.
      if (f.writes() > fail_at) {
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(f.writes(), fail_at + 1) << c.text;
      } else {
        EXPECT_TRUE(ok) << c.text;
      }
      EXPECT_FALSE(f.written_after_failure());
    }
  }
  // The file name is the first write of a location, so when it fails neither the colon nor the
  // line number may be tried.
  FailingFormatter f(0);
  EXPECT_FALSE(static_cast<bool>(log_format(f, SourceLocation{"a.cc", 7})));
  EXPECT_EQ(f.writes(), 1);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
