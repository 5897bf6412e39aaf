// Item sharing over HTTPS: the account store answers each item's policy,
// rejects the recipients a test scripts, and opens every share it is sent
// with OpenSSL: the secret with the vault key, then the id, token and key
// derived from it, then both documents of the shared copy.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "testing/test-server/codec.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace share = tev_vq_types::item_share;
using Json = nlohmann::ordered_json;
using tev_async::block_on;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using testing::HttpsItemService;
using ItemUuid = tev_uuid::Uuid<tev_uuid::Item>;

// The tests compare this text in full, which pins the context prefixes and their order along with
// the message.
std::string text(const Error& e) { return tev_log::to_log_string(e); }

constexpr const char* kInvalid =
    "bad input passed by the user: couldn't parse item share recipient. recipient had invalid format";

class ItemServiceShares : public ::testing::Test {
 protected:
  // The vault that every call in these tests names; its key is what the store later opens the
  // share secret with.
  ItemServiceShares() { service.add_vault({.uuid = "v1"}); }

  std::size_t count(StoreRoute route) { return service.store().request_count(route); }
  // Stores a policy for i1 and reads it back through the client, so each call adds one policy
  // request, and the first also fetches the vault. Tests that count requests rely on both. If the
  // read fails, the failure is recorded and an empty policy is returned.
  share::ShareItemPreflight policy(const std::string& json) {
    service.store().set_item_share_policy("i1", json);
    auto p = block_on(service.client().get_item_share_preflight(VaultUuid("v1"), ItemUuid("i1")));
    EXPECT_TRUE(p.has_value()) << text(p.error());
    return p.has_value() ? *p : share::ShareItemPreflight{};
  }
  static tev_model_item::Item item() {
    tev_model_item::Item out;
    out.metadata.id = ItemUuid("i1");
    out.metadata.version = 3;
    out.overview.title = "Shared";
    return out;
  }
  // The policy is copied into the call, so a test can go on using and changing its own.
  tev::Result<tev::SecretString, Error> create(const share::ShareItemPreflight& p,
                                               std::optional<std::vector<share::Recipient>> recipients,
                                               std::uint32_t expiry = 86400, bool one_time = false,
                                               const tev_model_item::Item& it = item()) {
    return block_on(service.client().create_item_share(it, p, std::move(recipients), VaultUuid("v1"), expiry, one_time));
  }
  // Reads the newest share the store accepted, so at least one creation must have succeeded
  // before. A refused or failed creation leaves the previous body in place.
  Json last_share_body() { return Json::parse(service.store().shares().back().request_json); }

  HttpsItemService service;
};

// Files are forbidden here, so shares under this policy carry null file references and are held to
// 5 views and an expiry of 604800.
constexpr const char* kGeneral =
    R"({"allowedTypes":["A","P"],"allowedRecipientTypes":["E","D"],"maxExpiry":604800,"defaultExpiry":86400,)"
    R"("maxViews":5,"files":{"allowed":false,"maxSize":0}})";

TEST_F(ItemServiceShares, PolicyPerItem) {
  const share::ShareItemPreflight p = policy(kGeneral);
  EXPECT_EQ(p.max_views, 5u);
  EXPECT_EQ(p.files.allowed, false);
  EXPECT_EQ(count(StoreRoute::SharePreflight), 1u);
  // Another item has the account's default policy; values no host record
  // holds still read.
  service.store().set_item_share_policy(
      "i2", R"({"allowedTypes":["Z"],"allowedRecipientTypes":["Q"],"maxExpiry":7,"defaultExpiry":7,)"
            R"("files":{"maxSize":18446744073709551615}})");
  // The codes "Z" and "Q" are unknown yet don't fail the read; the first shows up as Unknown. The
  // size is the largest 64-bit value, which a detour through a double would not preserve.
  auto odd = block_on(service.client().get_item_share_preflight(VaultUuid("v1"), ItemUuid("i2")));
  ASSERT_TRUE(odd.has_value()) << text(odd.error());
  EXPECT_EQ(odd->allowed_types, std::vector{share::AllowedType::Unknown});
  EXPECT_EQ(odd->files.max_size, UINT64_MAX);
  // The number counts requests to that route from 1. The policies of i1 and i2 were the first two,
  // so the third call meets the fault.
  service.store().set_fault(StoreRoute::SharePreflight, 3, StoreFault::status_code(429));
  auto limited = block_on(service.client().get_item_share_preflight(VaultUuid("v1"), ItemUuid("i1")));
  EXPECT_EQ(text(limited.error()), "sharing an item: rate limit exceeded");
}

TEST_F(ItemServiceShares, RecipientsAreNormalisedBeforeTheServerSeesThem) {
  share::ShareItemPreflight p = policy(kGeneral);
  const struct {
    std::vector<std::string> texts;
    const char* sent;
  } cases[] = {
      {{" A@B.com ", "a@b.COM", "a@b.com"}, R"({"recipients":[{"type":"E","email":"a@b.com"}]})"},
      {{"b.com", "@b.com", "*@b.com"}, R"({"recipients":[{"type":"D","domain":"b.com"}]})"},
      {{}, R"({"recipients":[]})"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    auto r = block_on(service.client().validate_item_share_recipients(p, c.texts));
    ASSERT_TRUE(r.has_value()) << text(r.error());
    // Each list with texts holds three spellings of a single recipient, so exactly one comes back.
    EXPECT_EQ(r->size(), c.texts.empty() ? 0u : 1u);
    // A running total: every case sends exactly one request, and the empty list is no exception.
    ASSERT_EQ(count(StoreRoute::ValidateRecipients), ++sent);
    EXPECT_EQ(service.store().calls(StoreRoute::ValidateRecipients).back().plaintext, c.sent);
  }

  p.allowed_recipient_types = {share::AllowedRecipientType::Email};
  EXPECT_EQ(text(block_on(service.client().validate_item_share_recipients(p, {"a@b.com", "b.com"})).error()), kInvalid);
  EXPECT_EQ(count(StoreRoute::ValidateRecipients), sent) << "refused unsent";

  service.store().set_rejected_recipients({R"({"type":"E","email":"c@d.com"})"});
  auto rejected = block_on(service.client().validate_item_share_recipients(p, {"a@b.com", "C@d.com"}));
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(text(rejected.error()),
            "bad input passed by the user: recipient list contained recipients that are not permitted by account "
            "policy");
  EXPECT_EQ(count(StoreRoute::ValidateRecipients), sent + 1);
}

TEST_F(ItemServiceShares, LinkCarriesTheSecretTheServerOpened) {
  const share::ShareItemPreflight p = policy(kGeneral);
  EXPECT_EQ(count(StoreRoute::GetVault), 1u) << "the policy is asked for after the vault check";
  auto link = create(p, std::vector{share::Recipient::email("a@b.com")});
  ASSERT_TRUE(link.has_value()) << text(link.error());
  EXPECT_EQ(count(StoreRoute::CreateShare), 1u);
  // Creating the share reuses the vault fetched during the policy's check; the account's keysets
  // are fetched only now, when the vault has to be unlocked.
  EXPECT_EQ(count(StoreRoute::GetVault), 1u) << "the vault key the policy's check kept";
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);

  ASSERT_EQ(service.store().shares().size(), 1u);
  // A copy, because another share is created further down and its id is compared with this one.
  const tev_test_server::StoredShare stored = service.store().shares().back();
  const std::string link_text(link->view());
  const std::size_t hash = link_text.find('#');
  ASSERT_NE(hash, std::string::npos);
  EXPECT_EQ(link_text.substr(0, hash), service.server().origin() + "/itemshare/" + stored.uuid);
  const std::string secret = link_text.substr(hash + 1);
  // 32 bytes are 256 bits, and at 6 bits a character unpadded base64url needs 43 characters.
  EXPECT_EQ(secret.size(), 43u);
  // The store got its text by decrypting the request with the vault key, so equality shows that
  // the link and the encrypted secret belong together.
  EXPECT_EQ(secret, stored.secret_text) << "the secret the server opened with the vault key";
  EXPECT_EQ(tev_test_server::base64url_decode(secret)->size(), 32u);
  EXPECT_EQ(Json::parse(stored.overview_json).value("title", ""), "Shared");

  const Json body = last_share_body();
  EXPECT_EQ(body["type"], "A");
  EXPECT_EQ(body["recipients"].dump(), R"([{"type":"E","email":"a@b.com"}])");
  EXPECT_EQ(body["itemVersion"], 3);
  EXPECT_EQ(body["maxViews"], 5);
  // Null because the policy forbids files; Limits shows the empty list sent where they are
  // allowed.
  EXPECT_TRUE(body["fileReferences"].is_null());

  // Warm: one request.
  ASSERT_TRUE(create(p, std::nullopt).has_value());
  // Only the creation count rises. The vault key and the account's keys are reused, which the two
  // unchanged counts below confirm.
  EXPECT_EQ(count(StoreRoute::CreateShare), 2u);
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  // The id is derived from the secret, and each share gets a new secret, so the same item shared
  // twice has two ids.
  EXPECT_NE(service.store().shares().back().uuid, stored.uuid);
}

TEST_F(ItemServiceShares, Limits) {
  share::ShareItemPreflight general = policy(kGeneral);
  // The policy allows 5 views; asking for a one-time share lowers that to 1.
  ASSERT_TRUE(create(general, std::nullopt, 86400, /*one_time=*/true).has_value());
  EXPECT_EQ(last_share_body()["maxViews"], 1);
  ASSERT_TRUE(create(general, std::nullopt, 2592000).has_value());
  EXPECT_EQ(last_share_body()["expiry"], 604800) << "capped";

  // The files rules allow 2 views, but the item has no files, so they must not apply. The general
  // rules name no limit, and the field is left out of the body.
  share::ShareItemPreflight unlimited = policy(
      R"({"allowedTypes":["P"],"allowedRecipientTypes":["E"],"maxExpiry":86400,"defaultExpiry":3600,)"
      R"("files":{"allowed":true,"maxSize":100,"maxViews":2}})");
  ASSERT_TRUE(create(unlimited, std::nullopt, 60).has_value());
  Json body = last_share_body();
  EXPECT_FALSE(body.contains("maxViews")) << "no limit without files";
  EXPECT_EQ(body["fileReferences"].dump(), "[]");
  // An expiry below the limit is sent as asked.
  EXPECT_EQ(body["expiry"], 60);

  const std::size_t before = count(StoreRoute::CreateShare);
  // Naming a recipient makes the share authenticated, which a policy of only "P" forbids. The next
  // check is the reverse: a public share where only authenticated ones are allowed.
  EXPECT_EQ(text(create(unlimited, std::vector{share::Recipient::email("a@b.com")}).error()),
            "bad input passed by the user: forbidden recipient type");
  general.allowed_types = {share::AllowedType::Authenticated};
  EXPECT_EQ(text(create(general, std::nullopt).error()), "bad input passed by the user: forbidden recipient type");
  general.allowed_recipient_types = {share::AllowedRecipientType::Email};
  // The share type now passes, since only authenticated shares are allowed and a recipient is
  // given, so the refusal comes from the later check of recipient kinds: a domain where only
  // e-mail is accepted.
  EXPECT_EQ(text(create(general, std::vector{share::Recipient::domain("b.com")}).error()), kInvalid);
  EXPECT_EQ(count(StoreRoute::CreateShare), before) << "refused unsent";
}

TEST_F(ItemServiceShares, Faults) {
  const share::ShareItemPreflight p = policy(kGeneral);
  // Reading the policy fetched the vault but no keysets, so the first keyset request is the one
  // made while creating the share. The error carries two contexts, the unlock step outside the
  // vault operation.
  service.store().set_fault(StoreRoute::GetKeysets, 1, StoreFault::status_code(429));
  auto cold = create(p, std::nullopt);
  ASSERT_FALSE(cold.has_value());
  EXPECT_EQ(text(cold.error()), "unlocking vault when sharing item: performing a vault operation: rate limit exceeded");
  EXPECT_EQ(count(StoreRoute::CreateShare), 0u);

  // The failed unlock never reached this route, so this is its first request.
  service.store().set_fault(StoreRoute::CreateShare, 1, StoreFault::status_code(429));
  EXPECT_EQ(text(create(p, std::nullopt).error()), "sharing an item: rate limit exceeded");
  service.store().set_fault(StoreRoute::CreateShare, 2, StoreFault::truncated());
  auto truncated = create(p, std::nullopt);
  EXPECT_FALSE(truncated.has_value()) << "a cut reply is an error, never a link";
  // The request answered with 429 stored nothing, while the one whose reply was cut had already
  // been stored. An error from the client therefore doesn't prove that no share exists.
  EXPECT_EQ(service.store().shares().size(), 1u) << "the server stored the share it answered";
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
