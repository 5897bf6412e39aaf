/*
 * Checks the JSON a host receives for resolution errors and for whole batches. Errors are built
 * with the resolver's own factories, converted by from_internal and then written, so one
 * comparison covers the mapping, the spelling and the presence of a message.
 */
#include "sdk/tev-sdk-core/model/secret_batch.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::secret_batch {
namespace {

using tev_sdk_secret_reference::Error;
using tev_sdk_secret_reference::ParsingError;
using testing::written;
using Kind = ResolveReferenceError::Kind;

// Takes the error by value because from_internal consumes it; the constant table entries are
// therefore copied on each call.
std::string converted(Error e) { return written(ResolveReferenceError::from_internal(std::move(e))); }

TEST(ResolveReferenceError, FromEverySecretReferenceError) {
  struct Case {
    Error error;
    const char* json;
  };
  // Only parsing and one-time-code failures show a "message": the first carries the failure's
  // sentence, the second the bare name of the error kind. The last six entries have no class of
  // their own and become "other". Two of them hold "secret detail", which must not appear in the
  // output.
  const Case cases[] = {
      {Error::parsing(ParsingError::MissingPrefix),
       R"({"type":"parsing","message":"secret reference is not prefixed with \"tev://\""})"},
      {Error::parsing(ParsingError::InvalidQueryKey),
       R"({"type":"parsing","message":"secret reference has invalid query parameter key"})"},
      {Error::parsing(ParsingError::InvalidQueryValue),
       R"({"type":"parsing","message":"secret reference has invalid query parameter value"})"},
      {Error::no_vault_matched(), R"({"type":"vaultNotFound"})"},
      {Error::too_many_vaults(), R"({"type":"tooManyVaults"})"},
      {Error::no_item_matched(), R"({"type":"itemNotFound"})"},
      {Error::too_many_items(), R"({"type":"tooManyItems"})"},
      {Error::no_matching_sections(), R"({"type":"noMatchingSections"})"},
      {Error::field_not_found(), R"({"type":"fieldNotFound"})"},
      {Error::too_many_matching_fields(), R"({"type":"tooManyMatchingFields"})"},
      {Error::incompatible_totp_query_parameter_field(), R"({"type":"incompatibleTOTPQueryParameterField"})"},
      {Error::unable_to_generate_totp_code(tev_totp::Error::SecretNotBase32),
       R"({"type":"unableToGenerateTotpCode","message":"SecretNotBase32"})"},
      {Error::ssh_key_metadata_not_found(), R"({"type":"sSHKeyMetadataNotFound"})"},
      {Error::incompatible_ssh_key_query_parameter_field(), R"({"type":"incompatibleSshKeyQueryParameterField"})"},
      {Error::unable_to_parse_private_key(), R"({"type":"unableToParsePrivateKey"})"},
      {Error::unable_to_format_private_key_to_openssh(), R"({"type":"unableToFormatPrivateKeyToOpenSsh"})"},
      {Error::unsupported_file_format(), R"({"type":"unsupportedFileFormat"})"},
      {Error::item_not_active(), R"({"type":"other"})"},
      {Error::file_not_found(), R"({"type":"other"})"},
      {Error::rate_limit_exceeded("resolving"), R"({"type":"other"})"},
      {Error::request_timeout("resolving"), R"({"type":"other"})"},
      {Error::new_internal_error("secret detail"), R"({"type":"other"})"},
      {Error::bad_input("secret detail"), R"({"type":"other"})"},
  };
  // Comparing the full text also proves that no extra member, such as an empty "message", is
  // written.
  for (const Case& c : cases) EXPECT_EQ(converted(c.error), c.json);
}

TEST(ResolveAllResponse, ElementsKeyedByReference) {
  // An empty batch still writes the "individualResponses" member, as an empty object rather than
  // null.
  EXPECT_EQ(written(ResolveAllResponse{}), R"({"individualResponses":{}})");
  ResolveAllResponse r;
  // The map holds one entry throughout, because with two the member order, and so the exact text,
  // would be unspecified.
  r.individual_responses.insert_or_assign(
      "tev://v/i/f", ResolveElement::success(ResolvedReference{tev::SecretString("s3cr\"t"), tev_uuid::Uuid<tev_uuid::Item>("item1"),
                                                               tev_uuid::Uuid<tev_uuid::Vault>("vault1")}));
  // The quote inside the secret is escaped, and the unused "error" member is present as null.
  EXPECT_EQ(written(r),
            R"({"individualResponses":{"tev://v/i/f":{"content":{"secret":"s3cr\"t","itemId":"item1",)"
            R"("vaultId":"vault1"},"error":null}}})");
  // The same key is assigned again, so the failure replaces the earlier success; a plain insert
  // would have kept the old element.
  r.individual_responses.insert_or_assign(
      "tev://v/i/f", ResolveElement::failure(ResolveReferenceError::from_internal(Error::item_not_active())));
  // Now "content" is the null member, and nothing of the replaced secret remains in the text.
  EXPECT_EQ(written(r), R"({"individualResponses":{"tev://v/i/f":{"content":null,"error":{"type":"other"}}}})");
}

}  // namespace
}  // namespace tev_sdk_core::model::secret_batch
