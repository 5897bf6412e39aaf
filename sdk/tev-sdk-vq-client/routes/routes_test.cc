#include <gtest/gtest.h>

#include "sdk/tev-sdk-vq-client/routes/group.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"

namespace tev_sdk_vq_client::routes {
namespace {

std::string key(std::string_view kid) {
  return R"({"kty":"RSA","kid":")" + std::string(kid) + R"(","alg":"RSA-OAEP","e":"AQAB","n":"AQAB"})";
}

std::string error_of(std::string_view json) {
  auto r = tev_json::from_text<std::vector<group::GroupPubKey>>(json);
  return r.has_value() ? "<read>" : r.error().display();
}

TEST(GroupPubKey, ReplyReadsAndMapsTheLastKeyOfEachGroup) {
  auto reply = tev_json::from_text<std::vector<group::GroupPubKey>>(
      R"([{"uuid":"g1","pubKey":)" + key("k1") + R"(},{"uuid":"g2"},{"uuid":"g3","pubKey":null},)" +
      R"(["g1",)" + key("k2") + "]]");
  ASSERT_TRUE(reply.has_value()) << reply.error().display();
  ASSERT_EQ(reply->size(), 4u);
  EXPECT_FALSE((*reply)[1].pub_key.has_value());
  auto keys = group::pubkeys_by_group(std::move(reply).value());
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.begin()->first.as_str(), "g1");
  EXPECT_EQ(keys.begin()->second.kid.text(), "k2");
}

TEST(GroupPubKey, Shapes) {
  EXPECT_EQ(error_of("[]"), "<read>");
  EXPECT_EQ(error_of(R"({"uuid":"g"})"), "invalid type: map, expected a sequence at line 1 column 0");
  EXPECT_EQ(error_of(R"([["g"]])"), "invalid length 1, expected struct GroupPubKey with 2 elements at line 1 column 6");
  EXPECT_EQ(error_of(R"([{"pubKey":null}])"), "missing field `uuid` at line 1 column 16");
}

TEST(VaultRouteBodies, AreWrittenCompact) {
  EXPECT_EQ(tev_json::to_json_string(vault::VaultAccessUpdateBody{}).value(), R"({"vaultaccess":[]})");
  const std::vector<vault::GroupVaultACL> acls = {
      {tev_uuid::Uuid<tev_uuid::Group>("g"), tev_uuid::Uuid<tev_uuid::Vault>("v"), 2},
      {tev_uuid::Uuid<tev_uuid::Group>("h"), tev_uuid::Uuid<tev_uuid::Vault>("w"), 18446744073709551615u},
  };
  EXPECT_EQ(tev_json::to_json_string(acls[0]).value(), R"({"groupUuid":"g","vaultUuid":"v","permission":2})");
  EXPECT_EQ(tev_json::to_json_string(acls).value(),
            R"([{"groupUuid":"g","vaultUuid":"v","permission":2},)"
            R"({"groupUuid":"h","vaultUuid":"w","permission":18446744073709551615}])");
  vault::VaultAccessUpdateBody body;
  body.vaultaccess.push_back({tev_uuid::Uuid<tev_uuid::Vault>("v"), tev_vq_types::vault::AccessorType::Group,
                              tev_uuid::Uuid<tev_uuid::Accessor>("g"), 2, 0, 1,
                              tev_crypto_kid::KeyId::from_cow("ks"), {}});
  EXPECT_EQ(tev_json::to_json_string(body).value(),
            R"({"vaultaccess":[{"vaultUuid":"v","accessorType":"group","accessorUuid":"g","acl":2,)"
            R"("leaseTimeout":0,"vaultKeySN":1,"encryptedBy":"ks","encVaultKey":{"cty":"","kid":"","enc":"A256GCM"}}]})");
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes
