// Reading a service-account token leaves no copy of its secret texts (the
// secret key, x, the unlock key, the throttling seed) in memory given back to
// the heap. Its own program: it replaces operator new and delete to search
// what is freed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-base/testing/freed_memory_watch.h"
#include "sdk/tev-sdk-service-account/parse.h"
#include "sdk/tev-sdk-service-account/testing/token_fixture.h"

namespace tev_sdk_service_account {
namespace {

using testing::kMukKey;
using testing::kSecretKey;
using testing::token_of;

TEST(ServiceAccountWipe, SecretTextsLeaveNoCopyBehind) {
  const std::string x = "1f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a79881f2e3d4c5b6a7988";
  const std::string seed = "0123456789abcdeffedcba98765432100123456789abcdeffedcba9876543210";
  testing::TokenFields jwk;
  jwk.srp_x = "\"" + x + "\"";
  jwk.extra = R"(,"throttleSecret":{"seed":")" + seed + R"(","uuid":"t1"})";
  testing::TokenFields cli = jwk;
  cli.muk = R"({"k":")" + kMukKey + R"(","derivation":{"alg":"A256GCM","salt":"x"}})";
  const std::string tokens[] = {token_of(jwk.object()), token_of(cli.object())};
  const std::string secrets[] = {kSecretKey, x, kMukKey, seed};
  for (const std::string& token : tokens) {
    for (const std::string& secret : secrets) {
      std::size_t left = 0;
      {
        const tev::testing::FreedMemoryWatch watch(secret);
        {
          auto credentials = parse(token);
          ASSERT_TRUE(credentials.has_value()) << credentials.error().message();
        }
        left = watch.blocks_holding_it();
      }
      EXPECT_EQ(left, 0u) << secret << (&token == &tokens[0] ? " (JWK unlock key)" : " (derived unlock key)");
    }
  }
}

}  // namespace
}  // namespace tev_sdk_service_account
