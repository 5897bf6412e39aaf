#include "sdk/tev-sdk-secret-reference/error.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-app-error/app_error.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_secret_reference {
namespace {

std::string debug_form(const Error& error) {
  std::string out;
  tev_log::StringFormatter f(out);
  EXPECT_TRUE(log_debug(f, error).ok());
  return out;
}

TEST(SecretReferenceError, EveryKindInOrderWithItsTexts) {
  const std::string ctx = "unable to retrieve item: resource not found";
  struct Case {
    Error error;
    std::string_view name;
    std::string text;  // display text and log form alike
    std::string debug;
  };
  const Case cases[] = {
      {Error::parsing(ParsingError::InvalidFormat), "Parsing",
       "the secret reference could not be parsed: secret reference has invalid format - must be "
       "\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\"",
       "Parsing(InvalidFormat)"},
      {Error::rate_limit_exceeded("retrieving items"), "RateLimitExceeded",
       "retrieving items: rate limit exceeded", "RateLimitExceeded(\"retrieving items\")"},
      {Error::no_vault_matched(), "NoVaultMatched", "no vault matched the secret reference query",
       "NoVaultMatched"},
      {Error::too_many_vaults(), "TooManyVaults",
       "more than one vault matched the secret reference query", "TooManyVaults"},
      {Error::item_not_active(), "ItemNotActive", "item is not in an active state", "ItemNotActive"},
      {Error::no_item_matched(), "NoItemMatched", "no item matched the secret reference query",
       "NoItemMatched"},
      {Error::too_many_items(), "TooManyItems", "more than one item matched the secret reference query",
       "TooManyItems"},
      {Error::no_matching_sections(), "NoMatchingSections", "no section matched the secret reference",
       "NoMatchingSections"},
      {Error::field_not_found(), "FieldNotFound", "the specified field cannot be found within the item",
       "FieldNotFound"},
      {Error::too_many_matching_fields(), "TooManyMatchingFields",
       "more than one field matched the secret reference", "TooManyMatchingFields"},
      {Error::incompatible_totp_query_parameter_field(), "IncompatibleTotpQueryParameterField",
       "TOTP attribute can only be applied to TOTP-type fields", "IncompatibleTotpQueryParameterField"},
      {Error::unable_to_generate_totp_code(tev_totp::Error::SecretNotBase32), "UnableToGenerateTotpCode",
       "TOTP code could not be generated: SecretNotBase32", "UnableToGenerateTotpCode(SecretNotBase32)"},
      {Error::ssh_key_metadata_not_found(), "SshKeyMetadataNotFound",
       "unable to retrieve SSH Key field, verify that private key isn't malformed",
       "SshKeyMetadataNotFound"},
      {Error::incompatible_ssh_key_query_parameter_field(), "IncompatibleSshKeyQueryParameterField",
       "SSH key formatting can only be applied to a private key field",
       "IncompatibleSshKeyQueryParameterField"},
      {Error::unable_to_parse_private_key(), "UnableToParsePrivateKey",
       "unable to properly parse private key, verify that private key isn't malformed",
       "UnableToParsePrivateKey"},
      {Error::unable_to_format_private_key_to_openssh(), "UnableToFormatPrivateKeyToOpenSsh",
       "unable to format private key to OpenSSH format", "UnableToFormatPrivateKeyToOpenSsh"},
      {Error::file_not_found(), "FileNotFound", "file couldn't be found", "FileNotFound"},
      {Error::unsupported_file_format(), "UnsupportedFileFormat",
       "unable to retrieve file content, currently only text files are supported",
       "UnsupportedFileFormat"},
      {Error::bad_input(ctx), "BadInput", ctx, "BadInput(\"" + ctx + "\")"},
      {Error::data_conflict(ctx), "DataConflict", ctx, "DataConflict(\"" + ctx + "\")"},
      {Error::permission_denied(ctx), "PermissionDenied", ctx, "PermissionDenied(\"" + ctx + "\")"},
      {Error::bad_credentials(ctx), "BadCredentials", ctx, "BadCredentials(\"" + ctx + "\")"},
      {Error::request_timeout("unable to retrieve vaults"), "RequestTimeout",
       "unable to retrieve vaults: request timeout", "RequestTimeout(\"unable to retrieve vaults\")"},
      {Error::device_specific(ctx), "DeviceSpecific", ctx, "DeviceSpecific(\"" + ctx + "\")"},
      {Error::transport(ctx), "Transport", ctx, "Transport(\"" + ctx + "\")"},
      {Error::new_internal_error("say \"no\"\n"), "Internal", "say \"no\"\n",
       "Internal(\"say \\\"no\\\"\\n\")"},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kErrorKindCount));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<std::size_t>(c.error.kind()), i);
    EXPECT_EQ(c.error.name(), c.name);
    EXPECT_EQ(c.error.display(), c.text);
    EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
    EXPECT_EQ(debug_form(c.error), c.debug);
  }
}

TEST(SecretReferenceError, CarriedValuesCanBeReadBack) {
  const Error parsing = Error::parsing(ParsingError::InvalidCharacter);
  EXPECT_EQ(parsing.parsing_error(), ParsingError::InvalidCharacter);
  EXPECT_EQ(parsing.totp_error(), std::nullopt);
  EXPECT_EQ(parsing.text(), nullptr);

  const Error totp = Error::unable_to_generate_totp_code(tev_totp::Error::InvalidAlgorithm);
  EXPECT_EQ(totp.totp_error(), tev_totp::Error::InvalidAlgorithm);
  EXPECT_EQ(totp.parsing_error(), std::nullopt);

  const Error internal = Error::new_internal_error("x");
  ASSERT_NE(internal.text(), nullptr);
  EXPECT_EQ(*internal.text(), "x");

  // Copies keep kind and value.
  const Error copy = totp;
  EXPECT_EQ(copy, totp);
  EXPECT_NE(copy, Error::unable_to_generate_totp_code(tev_totp::Error::NoSecret));
  EXPECT_NE(Error::bad_input("x"), Error::transport("x"));
}

// The query-value error shows its brace only in the display text; hosts get the message form.
TEST(SecretReferenceError, QueryValueTextDiffersOnlyInItsDisplayForm) {
  const Error error = Error::parsing(ParsingError::InvalidQueryValue);
  EXPECT_EQ(error.display(),
            "the secret reference could not be parsed: secret reference has invalid query parameter value}");
  EXPECT_EQ(tev_log::to_log_string(error),
            "the secret reference could not be parsed: secret reference has invalid query parameter value");
}

TEST(SecretReferenceError, ReachesTheHostThroughItsLogForm) {
  const auto resolving = tev_sdk_core::Error::with_payload(
      tev_sdk_core::ErrorKind::ResolvingSecretReference, Error::parsing(ParsingError::MissingPrefix));
  EXPECT_EQ(resolving.display(),
            "error resolving secret reference: the secret reference could not be parsed: secret reference "
            "is not prefixed with \"tev://\"");

  const auto totp = tev_sdk_core::Error::with_payload(
      tev_sdk_core::ErrorKind::ResolvingSecretReference,
      Error::unable_to_generate_totp_code(tev_totp::Error::SecretNotBase32));
  EXPECT_EQ(totp.display(), "error resolving secret reference: TOTP code could not be generated: SecretNotBase32");

  const auto parsing = tev_sdk_core::Error::with_payload(tev_sdk_core::ErrorKind::ParsingSecretReference,
                                                         ParsingError::InvalidQueryKey);
  EXPECT_EQ(parsing.display(),
            "the secret reference could not be parsed: secret reference has invalid query parameter key");

  const tev_app_error::LoggableError<Error> boxed(Error::no_item_matched());
  std::string display;
  tev_log::StringFormatter f(display);
  EXPECT_TRUE(boxed.display(f).ok());
  EXPECT_EQ(display, "no item matched the secret reference query");
}

TEST(SecretReferenceError, FromTheItemServiceByKind) {
  namespace api = tev_sdk_decrypted_item_api;
  struct Case {
    api::Error in;
    ErrorKind kind;
    const char* display;
  };
  const Case cases[] = {
      {api::Error::rate_limited("performing a vault operation"), ErrorKind::RateLimitExceeded,
       "performing a vault operation: rate limit exceeded"},
      {api::Error::item_not_in_allowed_state(), ErrorKind::ItemNotActive, "item is not in an active state"},
      {api::Error::item_not_found(), ErrorKind::NoItemMatched, "no item matched the secret reference query"},
      {api::Error::vault_not_found(), ErrorKind::NoVaultMatched, "no vault matched the secret reference query"},
      {api::Error::file_not_found(), ErrorKind::FileNotFound, "file couldn't be found"},
      {api::Error::bad_input("x"), ErrorKind::BadInput, "ctx: bad input passed by the user: x"},
      {api::Error::data_conflict("x"), ErrorKind::DataConflict, "ctx: data conflict occurred on the server: x"},
      {api::Error::forbidden("x"), ErrorKind::PermissionDenied,
       "ctx: you do not have the right permissions to perform this action: x"},
      {api::Error::bad_credentials("x"), ErrorKind::BadCredentials, "ctx: bad credentials, please retry: x"},
      {api::Error::request_timeout("performing a vault operation"), ErrorKind::RequestTimeout,
       "ctx: request timeout"},
      {api::Error::device_specific("x"), ErrorKind::DeviceSpecific,
       "ctx: the encountered problem is specific to your current device: x"},
      {api::Error::request_library("connection refused"), ErrorKind::Transport, "ctx: connection refused"},
      {api::Error::session_expired(), ErrorKind::Internal, "ctx: session expired"},
      {api::Error::file_too_large(), ErrorKind::Internal, "ctx: cannot upload or download files larger than 50MB"},
      {api::Error::internal("boom"), ErrorKind::Internal, "ctx: boom"},
  };
  for (const Case& c : cases) {
    const Error e = Error::from_tev_sdk_decrypted_item_api_error(c.in, "ctx");
    EXPECT_EQ(e.kind(), c.kind) << c.display;
    EXPECT_EQ(e.display(), c.display);
  }
}

}  // namespace
}  // namespace tev_sdk_secret_reference
