// A sign-in against the loopback protocol server leaves none of the account's
// secrets (x, the unlock key, the secret key, the throttling seed) in memory
// given back through operator delete. Its own program: it replaces operator
// new and delete to search what is freed.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-base/testing/freed_memory_watch.h"
#include "sdk/tev-sdk-vq-client/authenticate.h"
#include "sdk/tev-sdk-vq-client/authenticate_session.h"
#include "sdk/tev-sdk-vq-client/testing/sign_in_fixture.h"
#include "testing/test-server/protocol_server.h"

namespace tev_sdk_vq_client {
namespace {

using tev_test_server::ProtocolServer;

std::string bytes_text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(SignInWipeE2e, ASignInLeavesNoAccountSecretBehind) {
  tev_test_server::TestCa ca;
  ProtocolServer server(ca, {});
  // Declared after the server, so that it goes first: the server waits for
  // connections that are kept alive.
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher = testing::fetcher_trusting_only(ca);
  const auto& account = server.account();
  std::string x(static_cast<std::size_t>(BN_num_bytes(account.x.get())), '\0');
  BN_bn2bin(account.x.get(), reinterpret_cast<unsigned char*>(x.data()));
  struct Secret {
    const char* what;
    std::string bytes;
  } const secrets[] = {
      {"x", x},
      {"the unlock key", bytes_text(account.muk)},
      {"the secret key", account.secret_key},
      {"the throttling seed", bytes_text(account.throttle->seed)},
  };
  const std::string token = server.service_account_token();
  for (const Secret& s : secrets) {
    std::size_t left = 0;
    {
      const tev::testing::FreedMemoryWatch watch(s.bytes);
      {
        auto creds = testing::token_credentials(token);
        tev_sdk_device::device::SdkDevice device(creds->device_uuid.as_str(), testing::client_config());
        std::shared_ptr<ThrottleTokenSource> throttle;
        if (creds->throttle_secret.has_value())
          throttle = std::make_shared<ThrottleTokenSource>(std::move(*creds->throttle_secret));
        std::string base = creds->sign_in_address;
        UnauthenticatedVqClient client(base, device, fetcher, {}, throttle);
        auth_flow::AuthCredentials credentials(std::move(creds));
        auto signed_in = tev_async::block_on(authenticate(client, credentials, device));
        ASSERT_TRUE(signed_in.has_value()) << signed_in.error().display();
      }
      left = watch.blocks_holding_it();
    }
    EXPECT_EQ(left, 0u) << s.what;
  }
}

}  // namespace
}  // namespace tev_sdk_vq_client
