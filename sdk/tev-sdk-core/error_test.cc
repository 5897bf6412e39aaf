#include "sdk/tev-sdk-core/error.h"

#include <gtest/gtest.h>

#include "foundation/tev-base/settings.h"

namespace tev_sdk_core {
namespace {

using tev_sdk_errors::ValidationErrors;

TEST(Error, EveryKindNameDisplayAndJson) {
  const std::string internal_prefix = std::string("an internal error occurred, please contact Tevora at ") +
                                      std::string(tev::settings::kSupportEmail) + " or " +
                                      std::string(tev::settings::kSupportCommunityUrl) + ": ";
  struct Case {
    Error error;
    const char* name;
    std::string display;
  };
  const std::string_view inner = "inner";
  const Case cases[] = {
      {Error::with_payload(ErrorKind::ServiceAccountTokenParsing, inner), "ServiceAccountTokenParsing",
       "invalid service account token, please make sure you provide a valid service account token as "
       "parameter:  inner"},
      {Error::with_payload(ErrorKind::Auth, inner), "Auth", "authentication error: inner"},
      {Error::with_payload(ErrorKind::ItemApi, inner), "ItemApi", "inner"},
      {Error::with_payload(ErrorKind::ResolvingSecretReference, inner), "ResolvingSecretReference",
       "error resolving secret reference: inner"},
      {Error::with_payload(ErrorKind::ParsingSecretReference, inner), "ParsingSecretReference",
       "the secret reference could not be parsed: inner"},
      {Error::with_payload(ErrorKind::GeneratingPassword, inner), "GeneratingPassword",
       "error generating password: inner"},
      {Error::parsing_private_key(), "ParsingPrivateKey", "error parsing private key"},
      {Error::invalid_configuration(ValidationErrors::new_with_message("inner")), "InvalidConfiguration",
       "invalid user input: encountered the following errors: inner"},
      {Error::with_payload(ErrorKind::UpdatingGroupVaultPermissionsError, inner),
       "UpdatingGroupVaultPermissionsError", "error updating group vault permissions: inner"},
      {Error::with_payload(ErrorKind::RevokingGroupVaultPermissionsError, inner),
       "RevokingGroupVaultPermissionsError", "error revoking group vault permissions: inner"},
      {Error::with_payload(ErrorKind::GettingGroup, inner), "GettingGroup", "error getting group: inner"},
      {Error::with_payload(ErrorKind::DesktopSessionExpired, inner), "DesktopSessionExpired", "inner"},
      {Error::with_payload(ErrorKind::RateLimitExceeded, inner), "RateLimitExceeded", "inner"},
      {Error::internal("invalid client id"), "Internal", internal_prefix + "invalid client id"},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kErrorKindCount));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(static_cast<std::size_t>(c.error.kind()), i);
    EXPECT_EQ(c.error.name(), c.name);
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(tev_log::to_log_string(c.error), c.display);
    EXPECT_EQ(c.error.to_json(), std::string("{\"name\":\"") + c.name + "\",\"message\":\"" + c.display + "\"}");
  }
}

TEST(Error, JsonEscapesWhatTheDisplayKeeps) {
  ValidationErrors errors;
  errors.add_error("service account token was not specified");
  errors.add_error("say \"hi\"\\\n\x01");
  const Error e = Error::invalid_configuration(errors);
  EXPECT_EQ(e.display(),
            "invalid user input: encountered the following errors: service account token was not specified; "
            "say \"hi\"\\\n\x01");
  EXPECT_EQ(e.to_json(),
            "{\"name\":\"InvalidConfiguration\",\"message\":\"invalid user input: encountered the following "
            "errors: service account token was not specified; say \\\"hi\\\"\\\\\\n\\u0001\"}");
}

TEST(Error, ExactTexts) {
  EXPECT_EQ(Error::parsing_private_key().to_json(),
            "{\"name\":\"ParsingPrivateKey\",\"message\":\"error parsing private key\"}");
  ValidationErrors two;
  two.add_error("service account token was not specified");
  two.add_error("integration name was not specified");
  EXPECT_EQ(Error::invalid_configuration(two).display(),
            "invalid user input: encountered the following errors: service account token was not specified; "
            "integration name was not specified");
  // Same message, told apart only by the name.
  EXPECT_NE(Error::with_payload(ErrorKind::ItemApi, std::string_view("m")).to_json(),
            Error::with_payload(ErrorKind::RateLimitExceeded, std::string_view("m")).to_json());
}

TEST(Error, LogTextIsTheDisplayTextButInternalShowsOnlyItsMessage) {
  EXPECT_EQ(log_text(Error::internal("failed to serialize secret")), "failed to serialize secret");
  EXPECT_EQ(log_text(Error::with_payload(ErrorKind::Auth, std::string_view("inner"))), "authentication error: inner");
  EXPECT_EQ(log_text(Error::invalid_configuration(ValidationErrors::new_with_message("m"))),
            "invalid user input: encountered the following errors: m");
}

}  // namespace
}  // namespace tev_sdk_core
