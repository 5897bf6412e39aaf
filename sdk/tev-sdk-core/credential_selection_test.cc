#include "sdk/tev-sdk-core/credential_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/tev-sdk-service-account/testing/token_fixture.h"

namespace tev_sdk_core::credential_selection {
namespace {

using tev_sdk_service_account::testing::TokenFields;
using tev_sdk_service_account::testing::token_of;

tev_sdk_device::client_config::ClientConfig config_with(std::string token) {
  tev_sdk_device::client_config::ClientConfig c;
  c.auth.service_account_token = tev::SecretString(token);
  return c;
}

TEST(SelectAuthenticationMethod, TakesTheThrottleSecretOutAndAddsTheConsistencyHeader) {
  TokenFields fields;
  fields.extra = R"(,"throttleSecret":{"seed":")" + std::string(64, 'a') + R"(","uuid":"t1"})";
  auto method = select_authentication_method(config_with(token_of(fields.object())));
  ASSERT_TRUE(method.has_value()) << method.error().display();
  ASSERT_TRUE(method.value().throttle_secret.has_value());
  EXPECT_EQ(method.value().throttle_secret->uuid, "t1");
  EXPECT_FALSE(method.value().credentials.throttle_secret.has_value());
  EXPECT_EQ(method.value().device_uuid.as_str(), "dev-1");
  EXPECT_EQ(method.value().extra_headers,
            (tev_sdk_vq_client::HeaderMap{{"TEV-Data-Consistency", "eventual"}}));

  auto without = select_authentication_method(config_with(token_of(TokenFields().object())));
  ASSERT_TRUE(without.has_value());
  EXPECT_FALSE(without.value().throttle_secret.has_value());
}

TEST(SelectAuthenticationMethod, AnUnreadableTokenIsServiceAccountTokenParsing) {
  const std::string prefix(tev::settings::kServiceAccountTokenPrefix);
  for (const std::string& token : {prefix + "@@@@", prefix + "e30", std::string("abc")}) {
    auto method = select_authentication_method(config_with(token));
    ASSERT_FALSE(method.has_value()) << token;
    EXPECT_EQ(method.error().kind(), ErrorKind::ServiceAccountTokenParsing) << token;
  }
  EXPECT_EQ(select_authentication_method(config_with(prefix + "@@@@")).error().detail(),
            "service account token base64 decoding failed, please create another token");
}

}  // namespace
}  // namespace tev_sdk_core::credential_selection
