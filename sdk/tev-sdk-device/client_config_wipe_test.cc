// Reading a client configuration leaves no copy of the service-account token
// in memory given back to the heap, whether the reading succeeds or fails.
// Its own program: it replaces operator new and delete to search what is freed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-base/settings.h"
#include "foundation/tev-base/testing/freed_memory_watch.h"
#include "sdk/tev-sdk-device/client_config.h"

namespace tev_sdk_device::client_config {
namespace {

TEST(ClientConfigWipe, TheTokenLeavesNoCopyBehind) {
  const std::string token = std::string(tev::settings::kServiceAccountTokenPrefix) + std::string(300, 'T') + "END";
  const std::string rest =
      R"("programmingLanguage":"Go","sdkVersion":"0.1.0","integrationName":"My App","integrationVersion":"1.0",)"
      R"("requestLibraryName":"reqlib","requestLibraryVersion":"2.0","os":"linux","osVersion":"6.1.0",)";
  struct Case {
    const char* what;
    std::string text;
    bool succeeds;
  } const cases[] = {
      {"a whole configuration", R"({"serviceAccountToken":")" + token + R"(",)" + rest + R"("architecture":"x86_64"})",
       true},
      {"another member of the wrong type",
       R"({"serviceAccountToken":")" + token + R"(",)" + rest + R"("architecture":7})", false},
      {"the token twice", R"({"serviceAccountToken":")" + token + R"(","serviceAccountToken":")" + token + R"(",)" +
                              rest + R"("architecture":"x86_64"})",
       false},
      {"the text ends after the token", R"({"serviceAccountToken":")" + token + R"(",)", false},
  };
  for (const Case& c : cases) {
    std::size_t left = 0;
    {
      const tev::testing::FreedMemoryWatch watch(token);
      {
        auto config = ClientConfig::deserialize(c.text);
        ASSERT_EQ(config.has_value(), c.succeeds) << c.what;
        if (config.has_value()) {
          EXPECT_EQ(config.value().auth.service_account_token.view(), token);
        }
      }
      left = watch.blocks_holding_it();
    }
    EXPECT_EQ(left, 0u) << c.what;
  }
}

}  // namespace
}  // namespace tev_sdk_device::client_config
