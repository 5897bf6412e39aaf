// The account store's vault checks refuse every body whose wrapped keys or
// sealed attributes do not open as they claim.
#include "testing/test-server/store_vaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

// Builds bodies that the checks accept, which the tests then spoil one detail at a time. The RSA
// keys are shared by the whole suite, while the vault keys are members and so are new for each
// test.
class StoreVaultChecks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keysets_ = new KeysetsFixture(KeysetsFixture::create(random_bytes(32)));
    group_ = new RsaKeyPairFixture("g1-ks");
    // Sharing the id "g1-ks" gets a record wrapped with this key past the encryptedBy check, so
    // that only the unwrapping can refuse it.
    stranger_ = new RsaKeyPairFixture("g1-ks");  // same key id, another key
  }

  // The returned struct borrows pointers to the suite's keys, so it must not outlive them. Only
  // group "g1" is known, which makes "g2" a group without a private key.
  WrappingKeys keys() const {
    WrappingKeys k{"user1", {}, {{"g1", group_}}};
    for (const KeysetFixture& keyset : keysets_->keysets) k.keysets.push_back(&keyset.rsa);
    return k;
  }
  // The wrapped argument must be the JSON text of an envelope, because it is embedded as an object
  // and not as a string.
  static Json record(const std::string& type, const std::string& accessor, const std::string& encrypted_by,
                     const std::string& wrapped) {
    return {{"vaultUuid", "v1"},  {"accessorType", type},   {"accessorUuid", accessor},
            {"acl", 2},           {"leaseTimeout", 0},      {"vaultKeySN", 1},
            {"encryptedBy", encrypted_by}, {"encVaultKey", Json::parse(wrapped)}};
  }
  // A user record and a group record wrap the same vault key, each with its own accessor's RSA
  // key. The user record comes first, so the cases below reach it as access[0] and the group
  // record as access[1].
  Json creation_body() const {
    const KeysetFixture& keyset = keysets_->keysets.at(0);
    return {{"uuid", "v1"},
            {"type", "U"},
            {"encAttrs", Json::parse(key.seal(attrs))},
            {"access",
             {record("user", "user1", keyset.uuid, keyset.rsa.wrap(jwk())),
              record("group", "g1", "g1-ks", group_->wrap(jwk()))}}};
  }
  std::string jwk() const { return symmetric_jwk(key.kid, key.key); }

  static KeysetsFixture* keysets_;
  static RsaKeyPairFixture* group_;
  static RsaKeyPairFixture* stranger_;
  // The key that the accepted bodies use; the one below is a second valid vault key for the
  // mismatch cases.
  VaultKeyFixture key = VaultKeyFixture::create();
  VaultKeyFixture other = VaultKeyFixture::create();
  // All six names in the required order. The null values pass because the creation check looks at
  // names, and at the value of "uuid" alone.
  std::string attrs = R"({"uuid":"v1","name":"N","desc":null,"type":"U","avatar":null,"color":null})";
};
KeysetsFixture* StoreVaultChecks::keysets_ = nullptr;
RsaKeyPairFixture* StoreVaultChecks::group_ = nullptr;
RsaKeyPairFixture* StoreVaultChecks::stranger_ = nullptr;

TEST_F(StoreVaultChecks, CreationOpensEveryRecordAndTheAttributes) {
  auto checked = check_vault_creation(creation_body().dump(), keys());
  ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << std::get<VaultRefusal>(checked).reason;
  const Json combined = Json::parse(std::get<std::string>(checked));
  EXPECT_EQ(combined["accessorUuid"], "user1");
  EXPECT_EQ(combined["accessVersion"], 1);
  // Round trip: the combined record returned for storage must still open to the vault key after
  // "accessVersion" was added.
  EXPECT_EQ(stored_vault_key(combined.dump(), keys()), jwk());

  // Another keyset of the same account. Naming it in encryptedBy leaves an envelope that was
  // wrapped with the first keyset's key.
  const KeysetFixture& keyset = keysets_->keysets.at(1);
  // Each entry makes one change to an otherwise accepted body. The group's encryptedBy case uses
  // "g1", which is the group's id where the key id "g1-ks" is expected.
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> tampered = {
      {"group key wrapped to another key", [&](Json& b) { b["access"][1]["encVaultKey"] = Json::parse(stranger_->wrap(jwk())); }},
      {"another vault key for the group",
       [&](Json& b) { b["access"][1]["encVaultKey"] = Json::parse(group_->wrap(symmetric_jwk(other.kid, other.key))); }},
      {"user record of another user", [&](Json& b) { b["access"][0]["accessorUuid"] = "user2"; }},
      {"encryptedBy another keyset", [&](Json& b) { b["access"][0]["encryptedBy"] = keyset.uuid; }},
      {"group with no private key", [&](Json& b) { b["access"][1]["accessorUuid"] = "g2"; }},
      {"group record's encryptedBy", [&](Json& b) { b["access"][1]["encryptedBy"] = "g1"; }},
      {"record of another vault", [&](Json& b) { b["access"][1]["vaultUuid"] = "v2"; }},
      {"no creator", [&](Json& b) { b["access"].erase(0); }},
      {"attributes under another key", [&](Json& b) { b["encAttrs"] = Json::parse(other.seal(attrs)); }},
      {"five attributes",
       [&](Json& b) { b["encAttrs"] = Json::parse(key.seal(R"({"uuid":"v1","name":"N","desc":null,"type":"U","avatar":null})")); }},
      {"attributes out of order",
       [&](Json& b) {
         // Same six names with "name" moved before "uuid", so this is refused for order alone.
         b["encAttrs"] = Json::parse(key.seal(R"({"name":"N","uuid":"v1","desc":null,"type":"U","avatar":null,"color":null})"));
       }},
      {"attributes of another vault",
       [&](Json& b) {
         // Sealed under the right key with the right names, so it passes every earlier check and
         // fails on "v2" against the body's "v1".
         b["encAttrs"] = Json::parse(key.seal(R"({"uuid":"v2","name":"N","desc":null,"type":"U","avatar":null,"color":null})"));
       }},
  };
  for (const auto& [name, change] : tampered) {
    SCOPED_TRACE(name);
    // A new body for each case keeps one change from leaking into the next.
    Json body = creation_body();
    change(body);
    // Only the refusal is asserted, not its reason, so a case that starts failing at a different
    // check still passes here.
    EXPECT_TRUE(std::holds_alternative<VaultRefusal>(check_vault_creation(body.dump(), keys())));
  }
}

TEST_F(StoreVaultChecks, AttributeUpdateOpensWithTheVaultKey) {
  // Varies the type and the sealing key; the attributes always name "v1".
  const auto body = [&](const std::string& type, const VaultKeyFixture& under) {
    return Json{{"uuid", "v1"}, {"type", type}, {"encAttrs", Json::parse(under.seal(attrs))}, {"attrVersion", 1}}.dump();
  };
  EXPECT_FALSE(check_attrs_update(body("U", key), "v1", jwk()).has_value());
  EXPECT_TRUE(check_attrs_update(body("P", key), "v1", jwk()).has_value());
  EXPECT_TRUE(check_attrs_update(body("U", other), "v1", jwk()).has_value());
  // The body itself is consistent, but it is presented as an update of "v2", which the uuid
  // comparison refuses before anything is decrypted.
  EXPECT_TRUE(check_attrs_update(body("U", key), "v2", jwk()).has_value());
}

TEST_F(StoreVaultChecks, AccessUpdateOpensWithTheGroupsKey) {
  // The inner braces turn the single record into a one-element array, the shape the check
  // requires.
  const auto body = [&](Json record) { return Json{{"vaultaccess", {std::move(record)}}}.dump(); };
  const Json good = record("group", "g1", "g1-ks", group_->wrap(jwk()));
  EXPECT_FALSE(check_access_update(body(good), "v1", jwk(), keys()).has_value());
  // An empty list grants nothing and is accepted, whereas the last case, with no "vaultaccess"
  // member at all, is refused.
  EXPECT_FALSE(check_access_update(R"({"vaultaccess":[]})", "v1", jwk(), keys()).has_value());
  EXPECT_TRUE(check_access_update(body(good), "v2", jwk(), keys()).has_value());
  // The record opens with the group's key here, but it holds a different vault key from the one
  // passed in.
  EXPECT_TRUE(check_access_update(body(good), "v1", symmetric_jwk(other.kid, other.key), keys()).has_value());
  EXPECT_TRUE(
      check_access_update(body(record("group", "g1", "g1-ks", stranger_->wrap(jwk()))), "v1", jwk(), keys()).has_value());
  EXPECT_TRUE(check_access_update(R"({"access":[]})", "v1", jwk(), keys()).has_value());
}

// Covers the property the vault checks rest on: unwrap gives no value, instead of wrong text, for
// an envelope that is not its own.
TEST_F(StoreVaultChecks, UnwrapOpensOnlyItsOwnKeysEnvelopes) {
  EXPECT_EQ(group_->unwrap(group_->wrap("secret")), "secret");
  EXPECT_FALSE(stranger_->unwrap(group_->wrap("secret")).has_value());
  Json renamed = Json::parse(group_->wrap("secret"));
  // The ciphertext is untouched and would still decrypt, so the refusal must come from the key id.
  renamed["kid"] = "other";
  EXPECT_FALSE(group_->unwrap(renamed.dump()).has_value());
  renamed = Json::parse(group_->wrap("secret"));
  renamed["enc"] = "RSA-OAEP";  // the digest of the padding differs
  EXPECT_FALSE(group_->unwrap(renamed.dump()).has_value());
}

}  // namespace
}  // namespace tev_test_server
