#include "model/tev-vault-creation/vault_creation_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_vault_creation {
namespace {

std::string debug_text(const Error& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)log_debug(f, e);
  return out;
}

std::string boxed_display(const tev_app_error::DynError& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)e.display(f);
  return out;
}

std::string boxed_debug(const tev_app_error::DynError& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)e.debug(f);
  return out;
}

TEST(ModelVaultCreation, ErrorTexts) {
  const struct {
    Error error;
    const char* display;
    const char* debug;
  } cases[] = {
      {Error::crypto(tev_crypto::Error::rng_error()), "CryptoError(RngError)", "CryptoError(RngError)"},
      {Error::failed_to_serialize_data(), "FailedToSerializeData", "FailedToSerializeData"},
      {Error::no_access_records_specified(), "NoAccessRecordsSpecified", "NoAccessRecordsSpecified"},
      {Error::no_recovery_group(), "NoRecoveryGroup", "NoRecoveryGroup"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tev_log::to_log_string(c.error), c.display);
    EXPECT_EQ(debug_text(c.error), c.debug);
    const tev_model_error::Error model = tev_model_error::Error::internal(tev_app_error::box(Error(c.error)));
    EXPECT_EQ(model.kind(), tev_model_error::Error::Kind::Internal);
    EXPECT_EQ(boxed_display(model.cause()), c.display);
    EXPECT_EQ(tev_log::to_log_string(model), std::string("Internal(") + c.display + ")");
  }
}

TEST(ModelVaultCreation, PublicKeyErrorsBecomeInternalModelErrors) {
  const tev_model_error::Error malformed = vault_pk_error_into_model_error(MalformedGroup{});
  EXPECT_EQ(boxed_display(malformed.cause()), "malformed group");
  EXPECT_EQ(boxed_debug(malformed.cause()), "\"malformed group\"");

  const tev_model_error::Error crypto = vault_pk_error_into_model_error(tev_crypto::Error::rng_error());
  EXPECT_EQ(boxed_display(crypto.cause()), "RngError");
  EXPECT_EQ(boxed_debug(crypto.cause()), "RngError");
}

}  // namespace
}  // namespace tev_vault_creation
