// The reading routes and the sign-in lookup over the in-memory transport:
// the URLs and bodies they send, and how their replies and failures read.
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-vq-client/routes/auth_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_sdk_vq_client::routes {
namespace {

using testing::FakeHttpFetcher;
using Reply = FakeHttpFetcher::Reply;

const std::string kBase = "https://vault.example.test";

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

class ReadingRoutesTest : public ::testing::Test {
 protected:
  ReadingRoutesTest() {
    UnauthenticatedSession inner("ua", "analytics", "descriptor", fetcher, {});
    const std::vector<std::uint8_t> raw(32, 7);
    session = std::make_shared<AuthenticatedSession>(
        tev_crypto_session_key::SessionKey::new_key(
            tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(), raw)
            .value(),
        inner, 1);
    refresher = std::make_shared<testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const AuthenticatedSession>>{session});
  }
  // Every request answered with `plain` sealed under the session key.
  void answer(std::string plain) {
    fetcher->set_reply([this, plain](const tev_sdk_http_fetcher::HttpRequest&, std::size_t) -> Reply {
      return session->session_key().aes_key().encrypt(bytes(plain)).value().to_json().value();
    });
  }
  std::vector<std::string> urls() {
    std::vector<std::string> out;
    for (const auto& r : fetcher->requests()) out.push_back(r.url);
    return out;
  }

  std::shared_ptr<FakeHttpFetcher> fetcher = std::make_shared<FakeHttpFetcher>();
  std::shared_ptr<AuthenticatedSession> session;
  std::shared_ptr<testing::FakeSessionRefresher> refresher;
  AuthenticatedVqClient make() { return AuthenticatedVqClient(kBase, refresher, {}, nullptr); }
};

TEST_F(ReadingRoutesTest, AttributesGoOutInListOrderAndAnEmptyListSendsNone) {
  answer("{}");
  const AuthenticatedVqClient c = make();
  const tev_uuid::Uuid<tev_uuid::Group> g("g1");
  const tev_uuid::Uuid<tev_uuid::Vault> v("v1");
  (void)tev_async::block_on(get_group(c, g, {GroupAttribute::PubKey, GroupAttribute::VaultAccess}));
  (void)tev_async::block_on(get_group(c, g, {GroupAttribute::VaultAccess, GroupAttribute::PubKey}));
  (void)tev_async::block_on(get_group(c, g, {}));
  (void)tev_async::block_on(get_vault_metadata(c, v, {VaultMetadataAttribute::Accessors}));
  (void)tev_async::block_on(get_vault_metadata(c, v, {VaultMetadataAttribute::CombinedAccess,
                                                      VaultMetadataAttribute::CombinedAccess}));
  (void)tev_async::block_on(get_vault_metadata(c, v, {}));
  (void)tev_async::block_on(get_vault_item(c, v, tev_uuid::Uuid<tev_uuid::Item>("i1")));
  (void)tev_async::block_on(get_vault_items_overviews(c, v));
  EXPECT_EQ(urls(), (std::vector<std::string>{
                        kBase + "/api/v2/group/g1?attrs=pubkey,vault-access",
                        kBase + "/api/v2/group/g1?attrs=vault-access,pubkey",
                        kBase + "/api/v2/group/g1?",
                        kBase + "/api/v3/vault/v1?attrs=accessors",
                        kBase + "/api/v3/vault/v1?attrs=combined-access,combined-access",
                        kBase + "/api/v3/vault/v1?",
                        kBase + "/api/v1/vault/v1/item/i1?",
                        kBase + "/api/v1/vault/v1/items/overviews?",
                    }));
  for (const auto& r : fetcher->requests()) EXPECT_TRUE(r.body.empty());
}

TEST_F(ReadingRoutesTest, AMissingItemIsNotFoundAndAnIncompleteReplyAReadingError) {
  const AuthenticatedVqClient c = make();
  fetcher->set_reply([](const tev_sdk_http_fetcher::HttpRequest&, std::size_t) -> Reply {
    return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{404}));
  });
  auto missing = tev_async::block_on(
      get_vault_item(c, tev_uuid::Uuid<tev_uuid::Vault>("v"), tev_uuid::Uuid<tev_uuid::Item>("i")));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), Error::Kind::NotFound);
  EXPECT_EQ(refresher->refreshes(), 0);

  answer(R"({"contentVersion":1})");
  auto partial = tev_async::block_on(
      get_vault_item(c, tev_uuid::Uuid<tev_uuid::Vault>("v"), tev_uuid::Uuid<tev_uuid::Item>("i")));
  ASSERT_FALSE(partial.has_value());
  EXPECT_EQ(partial.error().kind(), Error::Kind::Internal);
  // The reader's message is private data: its log form is the placeholder.
  EXPECT_EQ(partial.error().text(), std::string(kAuthenticatedReadingContext) + ": <redacted json data error>");
}

TEST(LookupRoute, WritesFourKeysOrTheUserLast) {
  auto fetcher = std::make_shared<FakeHttpFetcher>();
  fetcher->set_reply([](const tev_sdk_http_fetcher::HttpRequest&, std::size_t) -> Reply {
    return bytes(R"({"sessionID":null})");
  });
  UnauthenticatedVqClient client(kBase, UnauthenticatedSession("ua", "analytics", "descriptor", fetcher, {}), nullptr);
  auth_flow::AccountDetails account{
      kBase, tev_email_address::UserEmail::from_str("a@example.com").value(),
      tev_crypto::secret_key::SecretKey{"A3", tev_uuid::Uuid<tev_uuid::AccountKey>("ABCDEF"), tev::SecretString("s")}};
  const tev_uuid::Uuid<tev_uuid::User> user("u1");
  ASSERT_TRUE(tev_async::block_on(auth::lookup_auth(client, account, nullptr, "d1")).has_value());
  ASSERT_TRUE(tev_async::block_on(auth::lookup_auth(client, account, &user, "d1")).has_value());
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].url, kBase + "/api/v3/auth/start?");
  EXPECT_EQ(sent[0].method, tev_sdk_http_fetcher::Method::Post);
  EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()),
            R"({"email":"a@example.com","skFormat":"A3","skid":"ABCDEF","deviceUuid":"d1"})");
  EXPECT_EQ(std::string(sent[1].body.begin(), sent[1].body.end()),
            R"({"email":"a@example.com","skFormat":"A3","skid":"ABCDEF","deviceUuid":"d1","userUuid":"u1"})");
  EXPECT_FALSE(testing::header(sent[0], kSessionIdHeader).has_value());
}

TEST(LookupRoute, A401IsUnauthorizedAndADeviceIdThatIsNoSegmentIsNeverSent) {
  auto fetcher = std::make_shared<FakeHttpFetcher>();
  fetcher->set_reply([](const tev_sdk_http_fetcher::HttpRequest&, std::size_t) -> Reply {
    return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{401}));
  });
  UnauthenticatedVqClient client(kBase, UnauthenticatedSession("ua", "analytics", "descriptor", fetcher, {}), nullptr);
  auth_flow::AccountDetails account{
      kBase, tev_email_address::UserEmail::from_str("a@example.com").value(),
      tev_crypto::secret_key::SecretKey{"A3", tev_uuid::Uuid<tev_uuid::AccountKey>("ABCDEF"), tev::SecretString("s")}};
  auto refused = tev_async::block_on(auth::lookup_auth(client, account, nullptr, "d1"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), Error::Kind::Unauthorized);
  // The token's device id becomes a path segment of the re-authorisation.
  auto reauthorized = tev_async::block_on(auth::reauthorize_device(client, "../admin", "AAAAAAAAAAAAAAAAAAAAAAAAAA"));
  ASSERT_FALSE(reauthorized.has_value());
  EXPECT_EQ(reauthorized.error().kind(), Error::Kind::Internal);
  EXPECT_EQ(fetcher->requests().size(), 1u);
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes
