#include "sdk/tev-sdk-vq-client/auth_flow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-service-account/parse.h"
#include "sdk/tev-sdk-service-account/testing/token_fixture.h"
#include "sdk/tev-sdk-vq-client/refresh_credentials.h"

namespace tev_sdk_vq_client::auth_flow {
namespace {

using tev_sdk_service_account::types::ServiceAccountCredentials;
using tev_vq_types::auth::AuthUserAuthResponse;

std::unique_ptr<ServiceAccountCredentials> credentials() {
  tev_sdk_service_account::testing::TokenFields f;
  auto r = tev_sdk_service_account::parse(tev_sdk_service_account::testing::token_of(f.object()));
  EXPECT_TRUE(r.has_value());
  return std::make_unique<ServiceAccountCredentials>(std::move(r).value());
}

std::string kdf_outcome(std::uint32_t iterations, const std::string& salt) {
  auto r = convert_to_kdf_params(AuthUserAuthResponse{"PBES2g-HS256", iterations, "SRPg-4096", salt});
  if (!r) return r.error().display();
  return "ok " + std::to_string(r->salt.size()) + " " + r->method + " " + r->alg + " " + std::to_string(r->iterations);
}

TEST(KdfParameters, IterationsThenSalt) {
  struct Case {
    std::uint32_t iterations;
    std::string salt;
    std::string expected;
  };
  const Case cases[] = {
      {9999, "c2FsdA", "when validating pbkdf2 iteration parameters: InvalidPbkdf2Iterations(9999)"},
      {10000, "c2FsdA", "ok 4 SRPg-4096 PBES2g-HS256 10000"},
      {0, "***", "when validating pbkdf2 iteration parameters: InvalidPbkdf2Iterations(0)"},
      {4294967295u, "c2FsdA==", "ok 4 SRPg-4096 PBES2g-HS256 4294967295"},
      {10000, "c2F+sdA", "decoding of salt from base64url"},
      {10000, "", "ok 0 SRPg-4096 PBES2g-HS256 10000"},
  };
  for (const Case& c : cases) {
    const std::string got = kdf_outcome(c.iterations, c.salt);
    EXPECT_NE(got.find(c.expected), std::string::npos) << got;
  }
  auto r = convert_to_kdf_params(AuthUserAuthResponse{"a", 1, "m", "s"});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), Error::Kind::Internal);
}

TEST(AuthProviders, TokenAndRefreshCredentialsGiveIndependentCopies) {
  AuthCredentials token(credentials());
  const AccountDetails a = token.to_account_details();
  const AccountDetails b = token.to_account_details();
  EXPECT_EQ(a.sign_in_address, "https://example.com/");
  EXPECT_EQ(a.email.as_str(), "alice@example.com");
  EXPECT_EQ(a.secret_key.secret, b.secret_key.secret);
  EXPECT_NE(a.secret_key.secret.data(), b.secret_key.secret.data());
  EXPECT_EQ(a.secret_key.id.as_str(), "ABCDEF");
  EXPECT_EQ(token.known_user_uuid(), nullptr);
  auto x = token.compute_srp_x();
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->to_be_bytes().size(), 1u);

  refresh_credentials::RefreshCredentials refresh(a.clone(), std::move(x).value(), tev_uuid::Uuid<tev_uuid::User>("U-7"));
  const AuthProvider& provider = refresh;
  ASSERT_NE(provider.known_user_uuid(), nullptr);
  EXPECT_EQ(provider.known_user_uuid()->as_str(), "U-7");
  const AccountDetails c = provider.to_account_details();
  EXPECT_EQ(c.sign_in_address, a.sign_in_address);
  EXPECT_EQ(c.secret_key.secret, a.secret_key.secret);
  EXPECT_EQ(provider.compute_srp_x()->to_be_bytes().span()[0], 0x1f);
}

TEST(AccountUnlock, IntoMukHandsOutTheKeyAndReleasesTheToken) {
  std::unique_ptr<ServiceAccountCredentials> creds = credentials();
  const void* secret_text = creds->secret_key.secret.data();
  const void* x_bytes = creds->srp_x.value().be_bytes().data();
  std::unique_ptr<AccountUnlockProvider> provider = std::make_unique<UnlockCredentials>(std::move(creds));
  std::optional<tev_crypto_rsa::testing::ScopedWipeRecorder> wipes;
  wipes.emplace();
  auto muk = into_muk(std::move(provider), {});
  wipes->stop();
  ASSERT_TRUE(muk.has_value());
  EXPECT_EQ(tev_log::to_log_string(muk->key().key_id()), "Mp");
  EXPECT_EQ(provider, nullptr);
  EXPECT_TRUE(wipes->wiped(secret_text));
  EXPECT_TRUE(wipes->wiped(x_bytes));
}

}  // namespace
}  // namespace tev_sdk_vq_client::auth_flow
