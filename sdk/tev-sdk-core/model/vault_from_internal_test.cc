#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model::vault {
namespace {

using tev_sdk_decrypted_item_api::DecryptedVault;
using tev_vq_types::vault::access::VaultAccessRecord;
using ServerType = tev_vq_schema::vault::VaultType;

DecryptedVault decrypted(std::optional<std::string> name, std::optional<std::string> desc, bool with_attributes = true) {
  DecryptedVault v;
  v.metadata.id = tev_uuid::Uuid<tev_uuid::Vault>("vault0000000000000000000001");
  v.metadata.created_at = 0;
  v.metadata.updated_at = 253402300799;
  v.metadata.attr_version = 4;
  v.metadata.content_version = 5;
  v.metadata.active_item_count = 6;
  v.metadata.vault_type = ServerType::UserCreated;
  if (with_attributes) {
    tev_model_vault::VaultAttributes attributes;
    attributes.name = std::move(name);
    attributes.desc = std::move(desc);
    v.attributes = std::move(attributes);
  }
  return v;
}

VaultAccessRecord access_record(const char* accessor, std::uint64_t acl) {
  VaultAccessRecord r;
  r.vault_uuid = tev_uuid::Uuid<tev_uuid::Vault>("vault0000000000000000000001");
  r.accessor_type = tev_vq_types::vault::AccessorType::Group;
  r.accessor_uuid = tev_uuid::Uuid<tev_uuid::Accessor>(accessor);
  r.acl = acl;
  return r;
}

TEST(VaultFromInternal, TitleAndDescriptionPlaceholders) {
  struct Case {
    DecryptedVault vault;
    const char* title;
    const char* description;
  };
  const Case cases[] = {
      {decrypted(std::nullopt, std::nullopt, false), "[Encrypted]", "[Encrypted]"},
      {decrypted(std::nullopt, "about"), "[Malformed]", "about"},
      {decrypted("Team", std::nullopt), "Team", ""},
      {decrypted("Team", "shared"), "Team", "shared"},
  };
  for (const auto& c : cases) {
    auto overview = VaultOverview::from_internal(c.vault);
    ASSERT_TRUE(overview.has_value());
    EXPECT_EQ(overview->title, c.title);
    EXPECT_EQ(overview->description, c.description);
    auto vault = Vault::from_internal(c.vault);
    ASSERT_TRUE(vault.has_value());
    EXPECT_EQ(vault->title, c.title);
    EXPECT_EQ(vault->description, c.description);
  }
}

TEST(VaultFromInternal, OverviewWrittenWithUtcTimesAndNoAccess) {
  DecryptedVault v = decrypted("Team", "shared");
  v.access = std::vector<VaultAccessRecord>{access_record("group0000000000000000000001", 1)};
  auto overview = VaultOverview::from_internal(v);
  ASSERT_TRUE(overview.has_value());
  EXPECT_EQ(testing::written(*overview),
            R"({"id":"vault0000000000000000000001","title":"Team","description":"shared","vaultType":"userCreated",)"
            R"("activeItemCount":6,"contentVersion":5,"attributeVersion":4,"createdAt":"1970-01-01T00:00:00Z",)"
            R"("updatedAt":"9999-12-31T23:59:59Z"})");
}

TEST(VaultFromInternal, CreatedAtIsCheckedFirst) {
  DecryptedVault v = decrypted("Team", "");
  v.metadata.updated_at = 253402300800;
  auto late_update = VaultOverview::from_internal(v);
  ASSERT_FALSE(late_update.has_value());
  EXPECT_EQ(late_update.error().detail(), "failed to convert to UTC");
  // Only the overview carries times.
  EXPECT_TRUE(Vault::from_internal(v).has_value());
  v.metadata.created_at = -62167219201;
  auto early_creation = VaultOverview::from_internal(v);
  ASSERT_FALSE(early_creation.has_value());
  EXPECT_EQ(early_creation.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(early_creation.error().detail(), "failed to convert to UTC");
}

TEST(VaultFromInternal, ServerTypesByName) {
  const std::pair<ServerType, VaultType> cases[] = {
      {ServerType::Personal, VaultType::Personal},       {ServerType::Everyone, VaultType::Everyone},
      {ServerType::Transfer, VaultType::Transfer},       {ServerType::UserCreated, VaultType::UserCreated},
      {ServerType::TypeS, VaultType::Unsupported},       {ServerType::TypeG, VaultType::Unsupported},
      {ServerType::TypeM, VaultType::Unsupported},       {ServerType::TypeD, VaultType::Unsupported},
      {ServerType::Unsupported, VaultType::Unsupported},
  };
  for (const auto& [server, host] : cases) {
    DecryptedVault v = decrypted("T", "");
    v.metadata.vault_type = server;
    EXPECT_EQ(VaultOverview::from_internal(v)->vault_type, host);
    EXPECT_EQ(Vault::from_internal(v)->vault_type, host);
  }
}

TEST(VaultFromInternal, AccessListNoneEmptyOrConvertedInOrder) {
  DecryptedVault v = decrypted("Team", "");
  EXPECT_EQ(testing::written(Vault::from_internal(v).value()),
            R"({"id":"vault0000000000000000000001","title":"Team","description":"","vaultType":"userCreated",)"
            R"("activeItemCount":6,"contentVersion":5,"attributeVersion":4,"access":null})");
  v.access = std::vector<VaultAccessRecord>{};
  EXPECT_EQ(Vault::from_internal(v)->access, std::vector<VaultAccess>{});
  v.access = std::vector<VaultAccessRecord>{access_record("group0000000000000000000002", 4294967295u),
                                            access_record("group0000000000000000000001", 7)};
  auto vault = Vault::from_internal(v);
  ASSERT_TRUE(vault.has_value());
  ASSERT_EQ(vault->access->size(), 2u);
  EXPECT_EQ((*vault->access)[0].accessor_uuid, "group0000000000000000000002");
  EXPECT_EQ((*vault->access)[0].permissions, 4294967295u);
  EXPECT_EQ((*vault->access)[1].permissions, 7u);
  EXPECT_EQ((*vault->access)[1].accessor_type, VaultAccessorType::Group);

  v.access->push_back(access_record("group0000000000000000000003", 4294967296u));
  auto refused = Vault::from_internal(v);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(refused.error().detail(), "u64 value exceeds u32::MAX");
}

}  // namespace
}  // namespace tev_sdk_core::model::vault
