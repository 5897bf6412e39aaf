#include <gtest/gtest.h>

#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model {
namespace {

std::string access_record(std::string_view type, std::string_view acl) {
  return R"({"vaultUuid":"v1","accessorType":")" + std::string(type) + R"(","accessorUuid":"a1","acl":)" +
         std::string(acl) +
         R"(,"leaseTimeout":0,"vaultKeySN":1,"encryptedBy":"ks","encVaultKey":{"cty":"c","kid":"k","enc":"A256GCM"}})";
}

tev_vq_types::group::GroupRecord group_record(std::string_view type, std::string_view state,
                                              std::string_view vault_access) {
  const std::string text = R"({"uuid":"g1","type":")" + std::string(type) + R"(","name":"Team","desc":"d",)"
                           R"("createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z",)"
                           R"("activeKeysetUuid":"ks","attrVersion":1,"state":")" +
                           std::string(state) + R"(","permissions":1,"vaultAccess":)" + std::string(vault_access) + "}";
  auto r = tev_json::from_text<tev_vq_types::group::GroupRecord>(text);
  EXPECT_TRUE(r.has_value()) << text;
  return std::move(r).value();
}

TEST(VaultAccessFrom, KeepsIdsTypeAndPermissions) {
  auto record = tev_json::from_text<tev_vq_types::vault::access::VaultAccessRecord>(access_record("group", "4294967295"));
  ASSERT_TRUE(record.has_value());
  auto access = vault::VaultAccess::from(record.value());
  ASSERT_TRUE(access.has_value());
  EXPECT_EQ(tev_json::to_json_string(access.value()).value(),
            R"({"vaultUuid":"v1","accessorType":"group","accessorUuid":"a1","permissions":4294967295})");
  auto user = tev_json::from_text<tev_vq_types::vault::access::VaultAccessRecord>(access_record("user", "0"));
  EXPECT_EQ(vault::VaultAccess::from(user.value()).value().accessor_type, vault::VaultAccessorType::User);
}

TEST(GroupFromGroupRecord, TypesStatesAndVaultAccess) {
  struct Case {
    const char* type;
    const char* state;
    const char* written_type;
    const char* written_state;
  };
  const Case cases[] = {
      {"R", "A", "recovery", "active"},       {"O", "D", "owners", "deleted"},
      {"E", "Q", "externalAccountManagers", "unsupported"}, {"Q", "A", "unsupported", "active"},
  };
  for (const Case& c : cases) {
    auto g = group::Group::from_group_record(group_record(c.type, c.state, "null"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(group::spelling(g->group_type), c.written_type) << c.type;
    EXPECT_EQ(group::spelling(g->state), c.written_state) << c.state;
    EXPECT_EQ(g->id, "g1");
    EXPECT_EQ(g->title, "Team");
    EXPECT_EQ(g->description, "d");
    EXPECT_FALSE(g->vault_access.has_value());
  }
  auto empty = group::Group::from_group_record(group_record("U", "A", "[]"));
  ASSERT_TRUE(empty.has_value());
  ASSERT_TRUE(empty->vault_access.has_value());
  EXPECT_TRUE(empty->vault_access->empty());

  auto two = group::Group::from_group_record(
      group_record("U", "A", "[" + access_record("user", "1") + "," + access_record("group", "2") + "]"));
  ASSERT_TRUE(two.has_value());
  ASSERT_EQ(two->vault_access->size(), 2u);
  EXPECT_EQ((*two->vault_access)[1].permissions, 2u);

  auto too_wide = group::Group::from_group_record(group_record("U", "A", "[" + access_record("user", "4294967296") + "]"));
  ASSERT_FALSE(too_wide.has_value());
  EXPECT_EQ(too_wide.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(too_wide.error().detail(), "u64 value exceeds u32::MAX");
}

}  // namespace
}  // namespace tev_sdk_core::model
