#include "sdk/tev-sdk-core/client.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_sdk_core {
namespace {

TEST(Client, ItemServiceSharesTheServerClient) {
  auto refresher = std::make_shared<tev_sdk_vq_client::testing::FakeSessionRefresher>(
      std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{});
  auto vq = std::make_shared<const tev_sdk_vq_client::AuthenticatedVqClient>("https://vault.example.test", refresher,
                                                                             tev_sdk_vq_client::HeaderMap{}, nullptr);
  const Client client(vq, nullptr);
  ASSERT_NE(client.item_client(), nullptr);
  EXPECT_EQ(client.item_client()->vq_client().get(), vq.get());
  EXPECT_EQ(client.vq_client().get(), vq.get());

  const Client offline(nullptr, nullptr);
  EXPECT_EQ(offline.item_client(), nullptr);
}

}  // namespace
}  // namespace tev_sdk_core
