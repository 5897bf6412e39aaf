#include "sdk/tev-sdk-core/model/vault.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::vault {
namespace {

using testing::read_error;
using testing::read_value;
using testing::written;

using testing::Case;

const VaultAccess kAccess{"vault1", VaultAccessorType::Group, "group1", 4294967295u};

TEST(VaultAccess, WrittenInOrder) {
  EXPECT_EQ(written(kAccess),
            R"({"vaultUuid":"vault1","accessorType":"group","accessorUuid":"group1","permissions":4294967295})");
  EXPECT_EQ(written(VaultAccessorType::User), R"("user")");
}

TEST(VaultAccess, PermissionsAbove32BitsAreRefusedNotCut) {
  EXPECT_EQ(permissions_from_acl(4294967295u).value(), 4294967295u);
  EXPECT_EQ(permissions_from_acl(0).value(), 0u);
  auto refused = permissions_from_acl(4294967296u);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(refused.error().detail(), "u64 value exceeds u32::MAX");
}

TEST(VaultOverview, UtcTimestampBounds) {
  EXPECT_EQ(utc_timestamp(253402300799).value().to_string(), "9999-12-31T23:59:59Z");
  EXPECT_EQ(utc_timestamp(-1).value().to_string(), "1969-12-31T23:59:59Z");
  EXPECT_EQ(utc_timestamp(-62167219200).value().to_string(), "0000-01-01T00:00:00Z");
  for (std::int64_t refused : {std::int64_t{253402300800}, std::int64_t{-62167219201}}) {
    auto r = utc_timestamp(refused);
    ASSERT_FALSE(r.has_value()) << refused;
    EXPECT_EQ(r.error().kind(), ErrorKind::Internal);
    EXPECT_EQ(r.error().detail(), "failed to convert to UTC");
  }
}

TEST(VaultType, Spellings) {
  const std::pair<VaultType, const char*> cases[] = {{VaultType::Personal, R"("personal")"},
                                                     {VaultType::Everyone, R"("everyone")"},
                                                     {VaultType::Transfer, R"("transfer")"},
                                                     {VaultType::UserCreated, R"("userCreated")"},
                                                     {VaultType::Unsupported, R"("unsupported")"}};
  for (const auto& [type, json] : cases) EXPECT_EQ(written(type), json);
}

TEST(Vault, OverviewAndVaultWrittenInOrder) {
  const VaultOverview overview{tev_uuid::Uuid<tev_uuid::Vault>("v1"),
                               "[Encrypted]",
                               "[Encrypted]",
                               VaultType::UserCreated,
                               3,
                               7,
                               2,
                               utc_timestamp(253402300799).value(),
                               utc_timestamp(-1).value()};
  EXPECT_EQ(written(overview),
            R"({"id":"v1","title":"[Encrypted]","description":"[Encrypted]","vaultType":"userCreated",)"
            R"("activeItemCount":3,"contentVersion":7,"attributeVersion":2,)"
            R"("createdAt":"9999-12-31T23:59:59Z","updatedAt":"1969-12-31T23:59:59Z"})");
  Vault vault{"v1", "Team", "", VaultType::Personal, 0, 1, 1, std::nullopt};
  EXPECT_EQ(written(vault),
            R"({"id":"v1","title":"Team","description":"","vaultType":"personal","activeItemCount":0,)"
            R"("contentVersion":1,"attributeVersion":1,"access":null})");
  vault.access = std::vector<VaultAccess>{};
  EXPECT_NE(written(vault).find(R"("access":[]})"), std::string::npos);
  vault.access->push_back(kAccess);
  EXPECT_NE(written(vault).find(R"("access":[{"vaultUuid":"vault1",)"), std::string::npos);
}

TEST(VaultParams, Reading) {
  auto create = read_value<VaultCreateParams>(R"({"title":"A","x":1})");
  ASSERT_TRUE(create.has_value());
  EXPECT_EQ(create.value(), (VaultCreateParams{"A", std::nullopt, std::nullopt}));
  auto array = read_value<VaultCreateParams>(R"(["A",null,true])");
  ASSERT_TRUE(array.has_value());
  EXPECT_EQ(array.value(), (VaultCreateParams{"A", std::nullopt, true}));
  auto update = read_value<VaultUpdateParams>(R"({})");
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(update.value(), VaultUpdateParams{});

  const Case refusals[] = {
      {R"({})", "missing field `title`"},
      {R"(["A"])", "invalid length 1, expected struct VaultCreateParams with 3 elements"},
      {R"(["A",null,true,1])", "invalid length 4, expected 3 elements in sequence"},
      {R"({"title":"A","allowAdminsAccess":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"title":"A","title":"B"})", "duplicate field `title`"},
      {R"("A")", "invalid type: string \"A\", expected struct VaultCreateParams"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<VaultCreateParams>(c.json), c.expected) << c.json;
  EXPECT_EQ(read_error<VaultUpdateParams>(R"({"title":5})"), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(read_error<VaultUpdateParams>(R"(["t"])"),
            "invalid length 1, expected struct VaultUpdateParams with 2 elements");
  EXPECT_EQ(read_error<VaultListParams>(R"([])"), "invalid length 0, expected struct VaultListParams with 1 element");
  EXPECT_EQ(read_error<VaultGetParams>(R"(true)"), "invalid type: boolean `true`, expected struct VaultGetParams");
  EXPECT_EQ(read_value<VaultGetParams>(R"({"accessors":true})").value(), VaultGetParams{true});
  EXPECT_EQ(read_value<VaultGetParams>(R"({"accessors":null})").value(), VaultGetParams{});
}

TEST(VaultListParams, DecryptsDetailsOnlyWithoutParamsOrWhenAsked) {
  EXPECT_TRUE(decrypts_details(std::nullopt));
  const std::pair<const char*, bool> cases[] = {
      {R"({"decryptDetails":true})", true},
      {R"({"decryptDetails":false})", false},
      {R"({"decryptDetails":null})", false},
      {R"({})", false},
  };
  for (const auto& [json, decrypts] : cases) {
    auto p = read_value<VaultListParams>(json);
    ASSERT_TRUE(p.has_value()) << json;
    EXPECT_EQ(decrypts_details(p.value()), decrypts) << json;
  }
}

TEST(GroupAccess, ReadingAndValidation) {
  auto zero = read_value<GroupAccess>(R"({"groupId":"g","permissions":0})");
  ASSERT_TRUE(zero.has_value());
  auto invalid = zero.value().validate();
  ASSERT_FALSE(invalid.has_value());
  EXPECT_EQ(invalid.error().messages(), std::vector<std::string>{"assigned permissions for group g can't be 0"});
  EXPECT_TRUE(read_value<GroupAccess>(R"({"groupId":"g","permissions":1})").value().validate().has_value());

  const Case refusals[] = {
      {R"({"groupId":"g"})", "missing field `permissions`"},
      {R"({"groupId":"g","permissions":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"groupId":"g","permissions":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"groupId":"g","permissions":"1"})", "invalid type: string \"1\", expected u32"},
      {R"(["g"])", "invalid length 1, expected struct GroupAccess with 2 elements"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<GroupAccess>(c.json), c.expected) << c.json;

  EXPECT_TRUE(read_value<std::vector<GroupAccess>>("[]").value().empty());
  EXPECT_EQ(read_error<std::vector<GroupAccess>>(R"([{"groupId":"a","permissions":1},{"permissions":1}])"),
            "missing field `groupId`");
  EXPECT_EQ(read_error<std::vector<GroupAccess>>("null"), "invalid type: null, expected a sequence");
}

TEST(GroupVaultAccess, Reading) {
  auto a = read_value<GroupVaultAccess>(R"(["v","g",7])");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a.value(),
            (GroupVaultAccess{tev_uuid::Uuid<tev_uuid::Vault>("v"), tev_uuid::Uuid<tev_uuid::Group>("g"), 7}));
  EXPECT_EQ(read_error<GroupVaultAccess>(R"(["v","g"])"),
            "invalid length 2, expected struct GroupVaultAccess with 3 elements");
  EXPECT_EQ(read_error<GroupVaultAccess>(R"({"vaultId":"v","permissions":1})"), "missing field `groupId`");
}

TEST(Group, WrittenInOrderWithEverySpelling) {
  using group::Group;
  using group::GroupState;
  using group::GroupType;
  Group g{"g1", "Owners", "d", GroupType::Owners, GroupState::Active, std::nullopt};
  EXPECT_EQ(written(g),
            R"({"id":"g1","title":"Owners","description":"d","groupType":"owners","state":"active","vaultAccess":null})");
  g.vault_access = std::vector<VaultAccess>{};
  EXPECT_NE(written(g).find(R"("vaultAccess":[]})"), std::string::npos);
  const char* const types[] = {"owners",      "administrators", "recovery",   "externalAccountManagers",
                               "teamMembers", "userDefined",    "unsupported"};
  for (std::size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(group::spelling(static_cast<GroupType>(i)), types[i]);
  }
  EXPECT_EQ(written(GroupState::Deleted), R"("deleted")");
  EXPECT_EQ(written(GroupState::Unsupported), R"("unsupported")");
}

TEST(GroupGetParams, Reading) {
  using group::GroupGetParams;
  EXPECT_EQ(read_value<GroupGetParams>(R"({"vaultPermissions":true})").value(), GroupGetParams{true});
  EXPECT_EQ(read_value<GroupGetParams>(R"({"vaultPermissions":null})").value(), GroupGetParams{});
  EXPECT_EQ(read_value<GroupGetParams>(R"({})").value(), GroupGetParams{});
  EXPECT_EQ(read_error<GroupGetParams>(R"([])"), "invalid length 0, expected struct GroupGetParams with 1 element");
}

}  // namespace
}  // namespace tev_sdk_core::model::vault
