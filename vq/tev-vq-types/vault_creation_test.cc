#include "vq/tev-vq-types/vault_creation.h"

#include <gtest/gtest.h>

#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::vault {
namespace {

using testing::kEnvelope;
using testing::read_error;
using testing::written;

tev_crypto_jweb::JweB envelope() { return tev_crypto_jweb::JweB::from_text(kEnvelope).value(); }

access::VaultAccessRecord access_record(std::string_view accessor, AccessorType type) {
  return {tev_uuid::Uuid<tev_uuid::Vault>("v1"), type, tev_uuid::Uuid<tev_uuid::Accessor>(accessor), 3, 0, 1,
          tev_crypto_kid::KeyId::from_cow("ks"), envelope()};
}

TEST(VaultCreationRequest, WrittenInOrder) {
  VaultCreationRequest request{tev_uuid::Uuid<tev_uuid::Vault>("v1"), tev_vq_schema::vault::VaultType::UserCreated,
                               envelope(), {}};
  const std::string env(kEnvelope);
  EXPECT_EQ(written(request), R"({"uuid":"v1","type":"U","encAttrs":)" + env + R"(,"access":[]})");
  request.access.push_back(access_record("creator", AccessorType::User));
  request.access.push_back(access_record("g1", AccessorType::Group));
  EXPECT_EQ(written(request),
            R"({"uuid":"v1","type":"U","encAttrs":)" + env +
                R"(,"access":[{"vaultUuid":"v1","accessorType":"user","accessorUuid":"creator","acl":3,"leaseTimeout":0,)"
                R"("vaultKeySN":1,"encryptedBy":"ks","encVaultKey":)" + env +
                R"(},{"vaultUuid":"v1","accessorType":"group","accessorUuid":"g1","acl":3,"leaseTimeout":0,)"
                R"("vaultKeySN":1,"encryptedBy":"ks","encVaultKey":)" + env + "}]}");
}

TEST(VaultUpdateRequest, WrittenInOrder) {
  const std::string env(kEnvelope);
  for (const auto& [version, text] : {std::pair<std::int64_t, const char*>{7, "7"}, {0, "0"}, {-3, "-3"}}) {
    VaultUpdateRequest request{tev_uuid::Uuid<tev_uuid::Vault>("v\"1"), tev_vq_schema::vault::VaultType::UserCreated,
                               envelope(), version};
    EXPECT_EQ(written(request),
              R"({"uuid":"v\"1","type":"U","encAttrs":)" + env + R"(,"attrVersion":)" + text + "}");
  }
}

TEST(VaultCreationPreflightData, Reads) {
  auto bare = tev_json::from_text<preflight::VaultCreationPreflightData>(
      R"({"mandatoryGroupUuids":[],"x":{"y":[1]},"adminGroupUuids":[],"enableAdminGroupsByDefault":false,"iconSet":null})");
  ASSERT_TRUE(bare.has_value()) << bare.error().display();
  EXPECT_FALSE(bare->icon_set.has_value());
  auto icons = tev_json::from_text<preflight::VaultCreationPreflightData>(
      R"({"mandatoryGroupUuids":["g1"],"adminGroupUuids":["a1","a2"],"enableAdminGroupsByDefault":true,)"
      R"("iconSet":{"version":"2","icons":[{"url":"https://icons.example.com/a.png","description":"A"}]}})");
  ASSERT_TRUE(icons.has_value()) << icons.error().display();
  EXPECT_EQ(icons->admin_group_uuids.size(), 2u);
  EXPECT_EQ(icons->icon_set->icons[0].url.as_str(), "https://icons.example.com/a.png");
}

TEST(VaultCreationPreflightData, Failures) {
  const std::string head = R"({"mandatoryGroupUuids":[],"adminGroupUuids":[],"enableAdminGroupsByDefault":false,"iconSet":)";
  const testing::Case cases[] = {
      {head + R"({"version":"1","icons":[],"extra":1}})",
       "unknown field `extra`, expected `version` or `icons` at line 1 column 125"},
      {head + R"({"version":"1","icons":[{"url":"https://a.example/","description":"d","size":1}]}})",
       "unknown field `size`, expected `url` or `description` at line 1 column 168"},
      {head + R"({"version":"1","icons":[{"url":"icons/a.png","description":"d"}]}})",
       "invalid value: string \"icons/a.png\", expected relative URL without a base at line 1 column 136"},
      {head + R"({"version":null,"icons":[]}})", "invalid type: null, expected a string at line 1 column 107"},
      {R"({"mandatoryGroupUuids":[]})", "missing field `adminGroupUuids` at line 1 column 26"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_error<preflight::VaultCreationPreflightData>(c.json), c.expected) << c.json;
  }
}

}  // namespace
}  // namespace tev_vq_types::vault
