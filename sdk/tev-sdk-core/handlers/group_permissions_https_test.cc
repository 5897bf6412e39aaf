// The group-permission operations through the dispatcher against the
// loopback server: the store opens every vault key wrapped to a group with
// the group's private key, so a grant passes only when each record carries
// the vault's own key.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sdk/tev-sdk-core/handlers/group_permissions.h"
#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using tev_test_server::StoredGroup;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using Json = nlohmann::ordered_json;
using model::vault::GroupAccess;
using model::vault::GroupVaultAccess;

// The id text is wrapped as given, with no form check at this point. The cases below rely on that
// to hand in text such as "../x" and see the operation itself refuse it.
GroupAccess access(const std::string& group, std::uint32_t permissions) {
  return GroupAccess{tev_uuid::Uuid<tev_uuid::Group>(group), permissions};
}
// Takes the vault first and the group second, as the struct does; the JSON that an update sends
// has them the other way round.
GroupVaultAccess vault_access(const std::string& vault, const std::string& group, std::uint32_t permissions) {
  return GroupVaultAccess{tev_uuid::Uuid<tev_uuid::Vault>(vault), tev_uuid::Uuid<tev_uuid::Group>(group), permissions};
}
// The full display text of an InvalidConfiguration error that carries one message. The operations
// stop at the first bad entry, so one message is what each case expects.
std::string invalid_input(const std::string& message) {
  return "invalid user input: encountered the following errors: " + message;
}

// Each test gets a new fixture, and so its own server store, call log and request counts. The
// helpers run a whole operation and block until its outcome is there, so a test can read the log
// straight after the call.
class GroupPermissions : public ::testing::Test {
 protected:
  GroupPermissions() {
    h.service.add_vault({.uuid = vault});
    h.store().add_group_with_key(StoredGroup{.uuid = team, .type = "U", .name = "Team"});
    h.store().add_group_with_key(StoredGroup{.uuid = ops, .type = "U", .name = "Ops"});
    // Registered without a key, unlike the two groups above, so the store knows the group but has
    // no public key to return for it.
    h.store().add_group(StoredGroup{.uuid = keyless, .type = "U", .name = "Keyless"});
  }
  Outcome grant(std::string vault_id, std::vector<GroupAccess> list) {
    return h.run(operations::VaultsGrantGroupPermissions{std::move(vault_id), std::move(list)});
  }
  Outcome update(std::vector<GroupVaultAccess> list) {
    return h.run(operations::VaultsUpdateGroupPermissions{std::move(list)});
  }
  Outcome revoke(std::string vault_id, std::string group_id) {
    return h.run(operations::VaultsRevokeGroupPermissions{std::move(vault_id), std::move(group_id)});
  }
  // Requests seen so far on one route. Adding 1 gives the position of the next request, which is
  // how the failure tests aim a fault after earlier traffic.
  std::size_t count(StoreRoute route) { return h.store().request_count(route); }

  HttpsHandlerHarness h;
  // Ids are padded to the 26 characters of the id form: "vault" is 5, the number 1 digit, so 20
  // zeros go between them.
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string team = HttpsHandlerHarness::id("team", 1);
  const std::string ops = HttpsHandlerHarness::id("ops", 1);
  const std::string keyless = HttpsHandlerHarness::id("keyless", 1);
};

TEST_F(GroupPermissions, GrantWrapsTheVaultKeyForEachEntryInOneUpdate) {
  // The team is listed twice with different permissions, so merging or dropping repeats would
  // show. 0x80000001 has the top bit set: it must arrive as 2147483649, while a signed 32-bit
  // reading would give -2147483647.
  const Outcome out = grant(vault, {access(team, 3), access(ops, 0x80000001u), access(team, 7)});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), "");

  // One key request, one vault read, one access update, in that order.
  const auto calls = h.store().calls();
  std::vector<StoreRoute> routes;
  // Keyset reads are left out because they depend on whether the keysets are loaded already, not
  // on the grant's own order of steps.
  for (const auto& c : calls)
    if (c.route != StoreRoute::GetKeysets) routes.push_back(c.route);
  EXPECT_EQ(routes, (std::vector<StoreRoute>{StoreRoute::GetGroupPubKeys, StoreRoute::GetVault,
                                             StoreRoute::GrantVaultAccess}));
  // The ids go out in list order, and the repeated team is asked for twice rather than folded into
  // one.
  EXPECT_EQ(h.store().calls(StoreRoute::GetGroupPubKeys).at(0).target,
            "/api/v1/group/pubkeys?uuids=" + team + "," + ops + "," + team);

  const Json body = Json::parse(h.store().calls(StoreRoute::GrantVaultAccess).at(0).plaintext);
  // Fatal on a mismatch, since the loop below indexes all three records.
  ASSERT_EQ(body["vaultaccess"].size(), 3u);
  const std::vector<std::pair<std::string, std::uint32_t>> expected{{team, 3}, {ops, 0x80000001u}, {team, 7}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& record = body["vaultaccess"][i];
    EXPECT_EQ(record["vaultUuid"], vault);
    EXPECT_EQ(record["accessorType"], "group");
    EXPECT_EQ(record["accessorUuid"], expected[i].first);
    EXPECT_EQ(record["acl"], expected[i].second);
    EXPECT_EQ(record["leaseTimeout"], 0);
    // Compared with the first record instead of a fixed number: the records must agree on the
    // value, whatever it is.
    EXPECT_EQ(record["vaultKeySN"], body["vaultaccess"][0]["vaultKeySN"]);
  }
  // The store opened every wrapped key and keeps the records.
  EXPECT_EQ(Json::parse(h.store().vault(vault)->access_json).size(), 3u);
}

TEST_F(GroupPermissions, GrantOfNoGroupsStillAsksAndSendsAnEmptyUpdate) {
  // An empty list has no shortcut. It takes the same three steps as a full one, so the vault is
  // still read and an update without records is still sent.
  const Outcome out = grant(vault, {});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(h.store().calls(StoreRoute::GetGroupPubKeys).at(0).target, "/api/v1/group/pubkeys?uuids=");
  EXPECT_EQ(Json::parse(h.store().calls(StoreRoute::GrantVaultAccess).at(0).plaintext),
            Json::parse(R"({"vaultaccess":[]})"));
}

TEST_F(GroupPermissions, GrantChecksEveryEntryBeforeAnyRequest) {
  // The last two rows fix the order of the checks. In the third, "Team" is both malformed and has
  // permission 0, and the id is what gets reported, so the id is checked first within an entry. In
  // the fourth, the 0 of the first entry wins over the malformed id of the second, so one entry is
  // finished before the next begins.
  const struct {
    std::string vault_id;
    std::vector<GroupAccess> list;
    std::string message;
  } cases[] = {
      {"not-an-id", {access(team, 1)}, "the provided ID is not in a valid format"},
      {vault, {access(team, 1), access(ops, 0)}, "assigned permissions for group " + ops + " can't be 0"},
      {vault, {access(team, 1), access("Team", 0), access(ops, 0)}, "the provided ID is not in a valid format"},
      {vault, {access(team, 0), access("../x", 1)}, "assigned permissions for group " + team + " can't be 0"},
  };
  for (const auto& c : cases) {
    const Outcome out = grant(c.vault_id, c.list);
    ASSERT_FALSE(out.has_value()) << c.message;
    EXPECT_EQ(out.error().kind(), ErrorKind::InvalidConfiguration);
    EXPECT_EQ(out.error().display(), invalid_input(c.message));
  }
  // Looked at once after the loop: none of the four grants sent a request on any route, keyset
  // reads included.
  EXPECT_TRUE(h.store().calls().empty());
}

TEST_F(GroupPermissions, GrantToAGroupWithoutAPublishedKeySendsNoUpdate) {
  // The team has a key and could be served alone, but one group without a key fails the whole
  // grant, so no group gets access.
  const Outcome out = grant(vault, {access(team, 1), access(keyless, 1)});
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().display(), invalid_input("group not found for id " + keyless));
  EXPECT_EQ(count(StoreRoute::GetGroupPubKeys), 1u);
  EXPECT_EQ(count(StoreRoute::GetVault), 0u);
  EXPECT_EQ(count(StoreRoute::GrantVaultAccess), 0u);
}

TEST_F(GroupPermissions, GrantFailures) {
  // A refused key request is an authentication error, not a permission one.
  h.store().set_fault(StoreRoute::GetGroupPubKeys, 1, StoreFault::status_code(403));
  const Outcome refused = grant(vault, {access(team, 1)});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Auth);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test; the
  // text after the prefix is left open.
  EXPECT_EQ(refused.error().display().rfind("authentication error: ", 0), 0u) << refused.error().display();
  EXPECT_EQ(count(StoreRoute::GetVault), 0u);

  // A reply that does not read, likewise.
  h.store().set_fault(StoreRoute::GetGroupPubKeys, 2, StoreFault::malformed());
  // The refused grant above used up the first key request, so the fault is placed on the second.
  EXPECT_EQ(grant(vault, {access(team, 1)}).error().kind(), ErrorKind::Auth);

  // The item service's failures by its own mapping.
  h.store().set_fault(StoreRoute::GrantVaultAccess, 1, StoreFault::status_code(429));
  // Both grants so far ended at the key request, which makes this the first access update and puts
  // it at fault position 1.
  const Outcome limited = grant(vault, {access(team, 1)});
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimitExceeded);
  // This vault was never added to the store. The key request succeeds and the vault read fails, so
  // the update count below stays at the 1 left by the rate-limited grant.
  const Outcome missing = grant(HttpsHandlerHarness::id("missing", 1), {access(team, 1)});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(count(StoreRoute::GrantVaultAccess), 1u);
}

TEST_F(GroupPermissions, UpdateSendsEveryEntryInOneRequest) {
  // Only an id: no such vault is added to the store, and the update is still expected to succeed.
  const std::string other = HttpsHandlerHarness::id("vault", 2);
  const Outcome out = update({vault_access(vault, team, 5), vault_access(other, ops, 1), vault_access(vault, ops, 2)});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), "");
  const auto calls = h.store().calls(StoreRoute::UpdateGroupPermissions);
  ASSERT_EQ(calls.size(), 1u);
  // Compared as raw text, not as parsed JSON, so the order of the keys and of the entries and the
  // lack of spaces are all part of the check.
  EXPECT_EQ(calls[0].plaintext, R"([{"groupUuid":")" + team + R"(","vaultUuid":")" + vault +
                                    R"(","permission":5},{"groupUuid":")" + ops + R"(","vaultUuid":")" + other +
                                    R"(","permission":1},{"groupUuid":")" + ops + R"(","vaultUuid":")" + vault +
                                    R"(","permission":2}])");

  // An empty list is sent as well, as "[]"; it is the second request on the route, hence index 1
  // below.
  ASSERT_TRUE(update({}).has_value());
  EXPECT_EQ(h.store().calls(StoreRoute::UpdateGroupPermissions).at(1).plaintext, "[]");
}

TEST_F(GroupPermissions, UpdateFailures) {
  // The bad entry comes second in the first and last rows, so a check of the first entry alone
  // would let them through. The middle row shows that an empty id counts as malformed.
  const struct {
    std::vector<GroupVaultAccess> list;
    std::string message;
  } cases[] = {
      {{vault_access(vault, team, 1), vault_access("x", team, 1)}, "the provided ID is not in a valid format"},
      {{vault_access(vault, "", 1)}, "the provided ID is not in a valid format"},
      {{vault_access(vault, team, 1), vault_access(vault, ops, 0)},
       "assigned permissions for group " + ops + " can't be 0"},
  };
  for (const auto& c : cases) {
    const Outcome out = update(c.list);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().display(), invalid_input(c.message));
  }
  EXPECT_TRUE(h.store().calls().empty());

  // Both statuses end in the same error kind, unlike a grant, where a 403 on the key request
  // becomes Auth.
  for (const StoreFault& fault : {StoreFault::status_code(500), StoreFault::status_code(403)}) {
    // The position moves with the traffic: 1 in the first round, 2 in the second.
    h.store().set_fault(StoreRoute::UpdateGroupPermissions, count(StoreRoute::UpdateGroupPermissions) + 1, fault);
    const Outcome out = update({vault_access(vault, team, 1)});
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().kind(), ErrorKind::UpdatingGroupVaultPermissionsError);
    EXPECT_EQ(out.error().display().rfind("error updating group vault permissions: ", 0), 0u);
  }
  // A success record that does not report success.
  h.store().set_success_value(0);
  // The empty list is enough here, because it still sends a request and so still gets a reply to
  // judge.
  EXPECT_EQ(update({}).error().kind(), ErrorKind::UpdatingGroupVaultPermissionsError);
}

TEST_F(GroupPermissions, RevokeRemovesTheGroupsAccess) {
  // Two groups are given access so that the end of the test can tell removing one entry from
  // clearing the whole list.
  ASSERT_TRUE(grant(vault, {access(team, 1), access(ops, 1)}).has_value());
  const Outcome out = revoke(vault, team);
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), "");
  // The grant read the vault too, so the read made by the revoke is the last one in the log, not
  // the first.
  const auto reads = h.store().calls(StoreRoute::GetVault);
  // No attribute query: nothing after the path.
  EXPECT_EQ(HttpsHandlerHarness::without_empty_query(reads.back().target), "/api/v3/vault/" + vault);
  EXPECT_EQ(HttpsHandlerHarness::without_empty_query(h.store().calls(StoreRoute::RevokeGroupAccess).at(0).target),
            "/api/v1/vault/" + vault + "/group/" + team);
  const Json left = Json::parse(h.store().vault(vault)->access_json);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["accessorUuid"], ops);
}

TEST_F(GroupPermissions, RevokeFailures) {
  EXPECT_EQ(revoke("V", team).error().display(), invalid_input("the provided ID is not in a valid format"));
  // An otherwise valid id with one extra character is refused too; the id would end up in the
  // request path.
  EXPECT_EQ(revoke(vault, team + "/").error().display(), invalid_input("the provided ID is not in a valid format"));
  EXPECT_TRUE(h.store().calls().empty());

  const std::string environment = HttpsHandlerHarness::id("env", 1);
  // The type "D" is what sets this vault apart from the fixture's own, which leaves the type at
  // its default.
  h.service.add_vault({.uuid = environment, .type = "D"});
  const Outcome refused = revoke(environment, team);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().display(), invalid_input("ID does not correspond to a vault"));
  EXPECT_EQ(count(StoreRoute::RevokeGroupAccess), 0u);

  // Refusing the environment already took a vault read, so the position is counted, not written as
  // 1.
  h.store().set_fault(StoreRoute::GetVault, count(StoreRoute::GetVault) + 1, StoreFault::status_code(404));
  // A failed vault read is reported as a revoke failure, whereas a grant on a missing vault
  // reports ItemApi.
  EXPECT_EQ(revoke(vault, team).error().kind(), ErrorKind::RevokingGroupVaultPermissionsError);
  EXPECT_EQ(count(StoreRoute::RevokeGroupAccess), 0u);
  // No call so far got as far as the removal, so position 1 is the next one.
  h.store().set_fault(StoreRoute::RevokeGroupAccess, 1, StoreFault::status_code(500));
  const Outcome failed = revoke(vault, team);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), ErrorKind::RevokingGroupVaultPermissionsError);
  EXPECT_EQ(failed.error().display().rfind("error revoking group vault permissions: ", 0), 0u);
}

// A grant to 20 groups: one key request, one vault read, one update of 20
// records, each with its own RSA wrap that the store opens.
TEST_F(GroupPermissions, GrantToTwentyGroups) {
  std::vector<GroupAccess> twenty;
  for (int i = 0; i < 20; ++i) {
    const std::string group = HttpsHandlerHarness::id("many", i);
    h.store().add_group_with_key(StoredGroup{.uuid = group, .name = group});
    twenty.push_back(access(group, 1));
  }
  ASSERT_TRUE(grant(vault, {access(team, 1)}).has_value());  // warms the keysets and the connection
  // Drops the warm-up's requests from the log, so that the count below covers the measured grant
  // alone.
  h.store().clear_calls();
  const auto start = std::chrono::steady_clock::now();
  const Outcome out = grant(vault, twenty);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  // Counts every route without leaving out keyset reads, which holds only because the warm-up
  // grant has loaded the keysets.
  EXPECT_EQ(h.store().calls().size(), 3u);
  EXPECT_EQ(Json::parse(h.store().calls(StoreRoute::GrantVaultAccess).at(0).plaintext)["vaultaccess"].size(), 20u);
  // The time is printed and recorded but has no limit to meet, so a slow machine does not fail the
  // test.
  std::printf("grant to 20 groups: 3 requests, 20 wrapped keys, %.2f ms\n", ms);
  RecordProperty("grant_20_groups_ms", std::to_string(ms));
}

}  // namespace
}  // namespace tev_sdk_core::handlers
