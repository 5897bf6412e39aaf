/*
 * Checks where an InternalError says it was made and how it reads in the log: the variant's name,
 * then in parentheses the location and, where there is one, the payload. One error takes its
 * location from the line that makes it; the table's errors get a fixed location, so that their
 * whole text can be compared. The last check puts one of them inside a service Error, whose text
 * is the given context, a colon and the inner error's text.
 */
#include "sdk/tev-sdk-decrypted-item-api/internal_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_sdk_decrypted_item_api {
namespace {

TEST(ItemServiceInternalError, VariantFormWithTheSourceLocation) {
  const InternalError made_here = InternalError::serialization();
  // The subtraction names the line directly above, so nothing may be put between these two
  // statements.
  const int line = __LINE__ - 1;
  EXPECT_EQ(made_here.location().line, static_cast<std::uint32_t>(line));
  const std::string where = tev_log::to_log_string(made_here.location());
  EXPECT_NE(where.find("internal_error_test.cc:" + std::to_string(line)), std::string::npos) << where;

  const tev::SourceLocation at = tev::SourceLocation::current("sdk/x.cc", 12);
  // The check after the loop picks cases[1] by index, so a new row belongs below the second one.
  const struct {
    InternalError error;
    const char* text;
  } cases[] = {
      {InternalError::crypto(tev_crypto::Error::rng_error(), at), "Crypto(sdk/x.cc:12, RngError)"},
      {InternalError::keychain(tev_keychain::KeychainError::finding_vault_key(), at),
       "Keychain(sdk/x.cc:12, FindingVaultKey)"},
      {InternalError::keychain(tev_keychain::KeychainError::unknown_vault(tev_keychain::VaultUuid("v9")), at),
       "Keychain(sdk/x.cc:12, UnknownVault(v9))"},
      {InternalError::jwe_b(tev_crypto_jweb::JweBError::validation("no data"), at),
       "JweB(sdk/x.cc:12, Validation(no data))"},
      {InternalError::serialization(at), "Serialization(sdk/x.cc:12)"},
      {InternalError::logic("two keys for one vault", at), "Logic(sdk/x.cc:12, two keys for one vault)"},
  };
  for (const auto& c : cases) EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
  // As the text of the service's Internal kind.
  EXPECT_EQ(tev_log::to_log_string(Error::internal_error("finding vault key", cases[1].error)),
            "finding vault key: Keychain(sdk/x.cc:12, FindingVaultKey)");
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
