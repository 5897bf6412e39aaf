#include "vq/tev-vq-types/vault_access.h"

#include <gtest/gtest.h>

#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::vault::access {
namespace {

using testing::kEnvelope;
using testing::read_error;

const std::string kScrambled = R"({"encVaultKey":)" + std::string(kEnvelope) +
                               R"(,"acl":18446744073709551615,"accessVersion":4,"encryptedBy":"mp",)"
                               R"("vaultKeySN":2,"accessorUuid":"g\"1","leaseTimeout":0,"accessorType":"group",)"
                               R"("vaultUuid":"v1"})";

TEST(VaultAccessRecord, WrittenBackWithItsEightKeysInOrder) {
  auto r = tev_json::from_text<VaultAccessRecord>(kScrambled);
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(testing::written(r.value()),
            R"({"vaultUuid":"v1","accessorType":"group","accessorUuid":"g\"1","acl":18446744073709551615,)"
            R"("leaseTimeout":0,"vaultKeySN":2,"encryptedBy":"mp","encVaultKey":)" + std::string(kEnvelope) + "}");
}

TEST(VaultAccessRecord, FieldRules) {
  std::string user_upper = kScrambled;
  user_upper.replace(user_upper.find(R"("group")"), 7, R"("User")");
  const testing::Case cases[] = {
      {user_upper, "unknown variant `User`, expected `group` or `user` at line 1 column 203"},
      {R"({"vaultUuid":"v","accessorType":"user","accessorUuid":"u"})", "missing field `acl` at line 1 column 58"},
      {R"({"vaultUuid":"v","accessorType":"user","accessorUuid":"u","acl":1,"vaultKeySN":1})",
       "missing field `leaseTimeout` at line 1 column 81"},
      {R"({"vaultUuid":"v","accessorUuid":"u"})", "missing field `accessorType` at line 1 column 36"},
      {R"({"acl":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 9"},
      {R"({"vaultKeySN":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
      {R"({"encryptedBy":null})", "invalid type: null, expected a string at line 1 column 19"},
      {R"([])", "invalid type: sequence, expected struct VaultAccessRecord at line 1 column 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<VaultAccessRecord>(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace tev_vq_types::vault::access
