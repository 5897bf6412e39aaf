#include "vq/tev-vq-types/vault_metadata.h"

#include <gtest/gtest.h>

#include "foundation/tev-json/json_writer.h"
#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::vault::metadata {
namespace {

using testing::kEnvelope;
using testing::read_error;
using testing::with;

// The nine required keys.
const std::string kRequired =
    R"({"uuid":"v1","type":"U","createdAt":"2024-05-01T10:00:00+02:00","updatedAt":"2024-05-01T10:00:00Z",)"
    R"("attrVersion":4294967295,"contentVersion":3,"encAttrs":)" + std::string(kEnvelope) +
    R"(,"activeItemCount":2,"clientAccess":18446744073709551615})";

const std::string kCombined = R"({"vaultUuid":"v1","accessorType":"user","accessorUuid":"u1","accessVersion":1,)"
                              R"("acl":3,"leaseTimeout":0,"vaultKeySN":1,"encVaultKey":)" +
                              std::string(kEnvelope) + R"(,"encryptedBy":"mp"})";

TEST(VaultMetadataResponse, TheNineRequiredKeysAlone) {
  auto v = tev_json::from_text<VaultMetadataResponse>(kRequired);
  ASSERT_TRUE(v.has_value()) << v.error().display();
  EXPECT_EQ(v->type, tev_vq_schema::vault::VaultType::UserCreated);
  EXPECT_EQ(v->created_at.to_string(), "2024-05-01T10:00:00+02:00");
  EXPECT_EQ(v->attr_version, 4294967295u);
  EXPECT_EQ(v->accessors_version, 0u);
  EXPECT_EQ(v->client_access, 18446744073709551615u);
  EXPECT_FALSE(v->combined_access || v->accessors_previews || v->access);
}

TEST(VaultMetadataResponse, OptionalParts) {
  auto v = tev_json::from_text<VaultMetadataResponse>(
      with(kRequired, R"("combinedAccess":)" + kCombined +
                          R"(,"access":[],"accessorsPreviews":{"serviceAccounts":[1,2,{}],"groups":null,"x":{}},"y":[null])"));
  ASSERT_TRUE(v.has_value()) << v.error().display();
  EXPECT_EQ(v->combined_access->encrypted_by, "mp");
  EXPECT_EQ(v->combined_access->access_version, 1u);
  ASSERT_TRUE(v->access.has_value());
  EXPECT_TRUE(v->access->empty());
  EXPECT_FALSE(v->accessors_previews->groups.has_value());
  EXPECT_EQ(tev_json::to_json_string(v->accessors_previews->service_accounts).value(), "[1,2,{}]");
  auto nulls = tev_json::from_text<VaultMetadataResponse>(
      with(kRequired, R"("combinedAccess":null,"accessorsPreviews":null,"access":null)"));
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->combined_access || nulls->accessors_previews || nulls->access);
  auto previews = tev_json::from_value<VaultAccessorPreviews>(tev_json::parse("{}").value());
  ASSERT_TRUE(previews.has_value());
  EXPECT_TRUE(previews->service_accounts.is_null());
}

TEST(VaultMetadataResponse, FieldRules) {
  std::string no_client = kRequired;
  no_client.replace(no_client.find(R"(,"clientAccess")"), 36, "");
  std::string no_type_no_client = no_client;
  no_type_no_client.replace(no_type_no_client.find(R"("type":"U",)"), 11, "");
  const std::string version_prefix = R"({"uuid":"v1","attrVersion":)";
  std::string no_access_version = kCombined;
  no_access_version.replace(no_access_version.find(R"("accessVersion":1,)"), 18, "");
  const testing::Case cases[] = {
      {no_client, "missing field `clientAccess` at line 1 column 223"},
      {no_type_no_client, "missing field `type` at line 1 column 212"},
      {with(kRequired, R"("accessorsVersion":null)"), "invalid type: null, expected u64 at line 1 column 282"},
      {with(kRequired, R"("combinedAccess":)" + no_access_version),
       "missing field `accessVersion` at line 1 column 458"},
      {with(kRequired, R"("combinedAccess":"x")"), "invalid type: string \"x\", expected struct CombinedAccess at line 1 column 279"},
      {version_prefix + "4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 37"},
      {version_prefix + "-1}", "invalid value: integer `-1`, expected u32 at line 1 column 29"},
      {version_prefix + "1.0}", "invalid type: floating point `1.0`, expected u32 at line 1 column 30"},
      {R"({"createdAt":"2024-05-01"})", "<date>"},
      {with(kRequired, R"("uuid":"v1")"), "duplicate field `uuid` at line 1 column 265"},
      {"5", "invalid type: integer `5`, expected struct VaultMetadataResponse at line 1 column 1"},
  };
  for (const auto& c : cases) {
    const std::string got = read_error<VaultMetadataResponse>(c.json);
    if (c.expected == "<date>") {
      EXPECT_NE(got.find("at line 1 column"), std::string::npos) << got;
      EXPECT_EQ(got.find("missing"), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.json;
    }
  }
}

TEST(VaultMetadataResponse, ListingReply) {
  EXPECT_EQ(read_error<std::vector<VaultMetadataResponse>>("[]"), "<read>");
  EXPECT_EQ(read_error<std::vector<VaultMetadataResponse>>("[" + kRequired + "," + kRequired + "]"), "<read>");
  EXPECT_EQ(read_error<std::vector<VaultMetadataResponse>>("[" + kRequired + R"(,{"uuid":"v2"}])"),
            "missing field `type` at line 1 column 274");
}

}  // namespace
}  // namespace tev_vq_types::vault::metadata
