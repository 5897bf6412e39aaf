// The item-sharing operations through the dispatcher against the loopback
// server: the store answers each item's policy as the test set it (values no
// host record can hold included), refuses the recipients it lists, and opens
// every share it is sent with OpenSSL, the share secret included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"
#include "sdk/tev-sdk-core/handlers/shares.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using Json = nlohmann::ordered_json;
using model::item_share::ItemShareAccountPolicy;

// Public and Authenticated shares for e-mail and domain recipients, two
// weeks at most, no view limit, no files.
constexpr const char* kPolicy =
    R"({"allowedTypes":["P","A"],"allowedRecipientTypes":["E","D"],"maxExpiry":1209600,"defaultExpiry":86400,)"
    R"("maxViews":null,"files":{"allowed":false,"maxSize":0}})";
constexpr const char* kHostPolicy =
    R"({"maxExpiry":"FourteenDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":["Public","Authenticated"],)"
    R"("allowedRecipientTypes":["Email","Domain"],"files":{"allowed":false,"maxSize":0,"allowedTypes":null,)"
    R"("allowedRecipientTypes":null,"maxExpiry":null,"defaultExpiry":null,"maxViews":null}})";

class Shares : public ::testing::Test {
 protected:
  Shares() {
    h.service.add_vault({.uuid = vault});
    h.store().set_share_policy(kPolicy);
  }
  Outcome policy_of(std::string vault_id, std::string item_id) {
    operations::ItemsSharesGetAccountPolicy op;
    op.vault_id = std::move(vault_id);
    op.item_id = std::move(item_id);
    return h.run(op);
  }
  Outcome validate(std::vector<std::string> recipients) {
    auto policy = ItemShareAccountPolicy::from_internal(
        tev_json::from_text<tev_vq_types::item_share::ShareItemPreflight>(kPolicy).value());
    return h.run(operations::ItemsSharesValidateRecipients{std::move(policy).value(), std::move(recipients)});
  }

  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string item = HttpsHandlerHarness::id("item", 1);
};

TEST_F(Shares, PolicyOfAnItemAsTheServerStatesIt) {
  const Outcome out = policy_of(vault, item);
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), kHostPolicy);
  const auto calls = h.store().calls(StoreRoute::SharePreflight);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(HttpsHandlerHarness::without_empty_query(calls[0].target), "/api/v4/itemshare/preflight/" + vault + "/" + item);
  // The item itself is not read.
  EXPECT_EQ(h.store().request_count(StoreRoute::GetItem), 0u);
}

TEST_F(Shares, PolicyIdsAreCheckedBeforeAnyRequest) {
  for (const auto& [vault_id, item_id] : std::vector<std::pair<std::string, std::string>>{
           {vault, "../x"}, {"Vault", item}, {"x", "y"}, {vault, item + "0"}}) {
    const Outcome out = policy_of(vault_id, item_id);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().display(),
              "invalid user input: encountered the following errors: the provided ID is not in a valid format");
  }
  EXPECT_TRUE(h.store().calls().empty());
}

TEST_F(Shares, PolicyValuesNoHostRecordHolds) {
  const struct {
    std::string policy;
    std::string message;
  } cases[] = {
      {R"({"allowedTypes":["P","X"],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "unknown allowed share type"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":["E","Q"],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "unknown allowed recipient type"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":3601,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "invalid item sharing duration"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":4294967296}})",
       "failed to convert to u32"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string odd = HttpsHandlerHarness::id("odd", ++n);
    h.store().set_item_share_policy(odd, c.policy);
    const Outcome out = policy_of(vault, odd);
    ASSERT_FALSE(out.has_value()) << c.message;
    EXPECT_EQ(out.error().kind(), ErrorKind::Internal);
    EXPECT_EQ(out.error().detail(), c.message);
  }
}

TEST_F(Shares, PolicyRequestFailuresByTheItemServiceMapping) {
  h.store().set_fault(StoreRoute::SharePreflight, 1, StoreFault::status_code(429));
  EXPECT_EQ(policy_of(vault, item).error().kind(), ErrorKind::RateLimitExceeded);
  h.store().set_fault(StoreRoute::SharePreflight, 2, StoreFault::status_code(403));
  const Outcome refused = policy_of(vault, item);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::ItemApi);
  EXPECT_NE(refused.error().display().find("sharing an item"), std::string::npos) << refused.error().display();
}

TEST_F(Shares, RecipientsAreNormalisedAndSentOnce) {
  const Outcome out = validate({" A@Example.com", "a@example.com ", "Example.ORG"});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), R"([{"type":"Email","parameters":{"email":"a@example.com"}},)"
                         R"({"type":"Domain","parameters":{"domain":"example.org"}}])");
  EXPECT_EQ(h.store().calls(StoreRoute::ValidateRecipients).at(0).plaintext,
            R"({"recipients":[{"type":"E","email":"a@example.com"},{"type":"D","domain":"example.org"}]})");

  const Outcome none = validate({});
  ASSERT_TRUE(none.has_value()) << none.error().to_json();
  EXPECT_EQ(none.value(), "[]");
  EXPECT_EQ(h.store().calls(StoreRoute::ValidateRecipients).at(1).plaintext, R"({"recipients":[]})");
}

TEST_F(Shares, RecipientRefusals) {
  const Outcome malformed = validate({"a@example.com", "not an address"});
  ASSERT_FALSE(malformed.has_value());
  EXPECT_EQ(malformed.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(malformed.error().display(),
            "bad input passed by the user: couldn't parse item share recipient. recipient had invalid format");
  EXPECT_TRUE(h.store().calls().empty());

  h.store().set_rejected_recipients({R"({"type":"E","email":"blocked@example.com"})"});
  const Outcome rejected = validate({"a@example.com", "Blocked@example.com"});
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(rejected.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(rejected.error().display(),
            "bad input passed by the user: recipient list contained recipients that are not permitted by account "
            "policy");
  EXPECT_EQ(h.store().request_count(StoreRoute::ValidateRecipients), 1u);
}

}  // namespace
}  // namespace tev_sdk_core::handlers
