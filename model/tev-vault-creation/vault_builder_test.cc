/*
 * Builds creation requests and opens them again with separate OpenSSL keys, which shows that each
 * accessor can recover the vault key and that this key decrypts the attributes. The other tests
 * cover optional texts, the minimum of two access records and groups that cannot be granted. The
 * key pairs are shared by all tests, while keysets and group records are built anew on each call.
 */
#include "model/tev-vault-creation/vault_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-vault/vault_attributes.h"
#include "model/tev-vault-creation/user_vault_request.h"

namespace tev_vault_creation {
namespace {

using tev_crypto_rsa::testing::OpensslRsaKey;
using tev_vq_types::group::GroupType;
using tev_vq_types::vault::AccessorType;
using tev_vq_types::vault::VaultCreationRequest;

// Keys made once by OpenSSL: the user's keyset key (OAEP SHA-256) and two
// group keys (one SHA-1, one SHA-256).
struct Keys {
  OpensslRsaKey user = OpensslRsaKey::generate(2048);
  OpensslRsaKey group_sha1 = OpensslRsaKey::generate(2048);
  OpensslRsaKey group_sha256 = OpensslRsaKey::generate(2048);
};

// The pairs are generated on first use and never deleted, so references to them stay valid until
// the process ends.
const Keys& keys() {
  static const Keys* const k = new Keys();
  return *k;
}

// The private key id and the keyset id are both "ksUser", so for the user's record the wrapping
// key id and encrypted_by are the same text. The groups use different texts for the two.
tev_keychain::Keyset user_keyset() {
  auto jwk = tev_jose_keys::rsa::JwkRsa::from_text(keys().user.private_jwk("ksUser", "RSA-OAEP-256"));
  EXPECT_TRUE(jwk.has_value());
  auto pair = tev_crypto_rsa::RsaKeyPair::from_jwk(std::move(jwk).value());
  EXPECT_TRUE(pair.has_value());
  auto symmetric = tev_crypto_aes::AesKey::create();
  EXPECT_TRUE(symmetric.has_value());
  return tev_keychain::Keyset(std::move(symmetric).value(), tev_crypto_kid::KeysetUuid("ksUser"),
                              std::make_shared<const tev_crypto_rsa::RsaKeyPair>(std::move(pair).value()),
                              std::nullopt, 1);
}

// Derives two ids from the given one: "owners" yields the keyset "ks-owners" and the public key
// "pk-owners". A test can then tell which of them ended up in which field. The flag selects the
// algorithm named in the public JWK.
GroupWithKey group(std::string id, GroupType type, const OpensslRsaKey& key, bool sha256) {
  tev_vq_types::group::GroupRecord record;
  record.uuid = tev_uuid::Uuid<tev_uuid::Group>(id);
  record.type = type;
  record.active_keyset_uuid = tev_crypto_kid::KeysetUuid("ks-" + id);
  auto jwk = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(key.public_jwk("pk-" + id, sha256 ? "RSA-OAEP-256" : "RSA-OAEP"));
  EXPECT_TRUE(jwk.has_value());
  auto public_key = tev_crypto_rsa::RsaPublicKey::try_from(jwk.value());
  EXPECT_TRUE(public_key.has_value());
  return {std::move(record), std::move(public_key).value()};
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Opens a record's wrapped vault key with OpenSSL: the vault key's JWK text.
std::string open_vault_key(const tev_vq_types::vault::access::VaultAccessRecord& record, const OpensslRsaKey& key,
                           bool sha256) {
  // The hash has to be the one the record was encrypted with, so callers pass the same flag they
  // gave when making the group.
  return text_of(key.oaep_decrypt(*record.enc_vault_key.data, sha256));
}

// Covers the whole path, from the lists of groups to the decrypted attributes, with both hash
// variants among the accessors.
TEST(ModelVaultCreation, UserThenGroupsWithTheirAclsAndKeys) {
  const tev_keychain::Keyset keyset = user_keyset();
  const std::vector<GroupWithKey> mandatory = [] {
    std::vector<GroupWithKey> v;
    v.push_back(group("owners", GroupType::Owners, keys().group_sha1, false));
    v.push_back(group("recovery", GroupType::Recovery, keys().group_sha256, true));
    return v;
  }();
  // Repeats the owners group on purpose: one user, two mandatory groups and this one make four
  // records, not three.
  const std::vector<GroupWithKey> admins = [] {
    std::vector<GroupWithKey> v;
    v.push_back(group("owners", GroupType::Owners, keys().group_sha1, false));
    return v;
  }();

  auto request = build_user_vault_request(keyset, tev_uuid::Uuid<tev_uuid::User>("me"), "t", std::nullopt, mandatory,
                                          std::span<const GroupWithKey>(admins), std::nullopt);
  ASSERT_TRUE(request.has_value()) << tev_log::to_log_string(request.error());
  const VaultCreationRequest& r = request.value();
  EXPECT_EQ(r.type, tev_vq_schema::vault::VaultType::UserCreated);
  EXPECT_EQ(r.uuid.as_str().size(), 26u);

  // The creator first; a group in both lists twice.
  ASSERT_EQ(r.access.size(), 4u);
  const struct {
    AccessorType type;
    const char* accessor;
    std::uint64_t acl;
    const char* encrypted_by;
    const char* kid;
    const OpensslRsaKey* key;
    bool sha256;
  } expected[] = {
      {AccessorType::User, "me", 2147483647, "ksUser", "ksUser", &keys().user, true},
      {AccessorType::Group, "owners", 2, "ks-owners", "pk-owners", &keys().group_sha1, false},
      {AccessorType::Group, "recovery", 1, "ks-recovery", "pk-recovery", &keys().group_sha256, true},
      {AccessorType::Group, "owners", 2, "ks-owners", "pk-owners", &keys().group_sha1, false},
  };
  // Filled from the creator's record; the texts opened from the three group records are then
  // compared with it.
  std::optional<std::string> first_jwk;
  for (std::size_t i = 0; i < r.access.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& record = r.access[i];
    EXPECT_EQ(record.vault_uuid, r.uuid);
    EXPECT_EQ(record.accessor_type, expected[i].type);
    EXPECT_EQ(record.accessor_uuid.as_str(), expected[i].accessor);
    EXPECT_EQ(record.acl, expected[i].acl);
    EXPECT_EQ(record.lease_timeout, 0u);
    EXPECT_EQ(record.vault_key_sn, 1u);
    EXPECT_EQ(record.encrypted_by.text(), expected[i].encrypted_by);
    // Names the key pair that wrapped the vault key, whereas encrypted_by names the keyset. For
    // owners these are "pk-owners" and "ks-owners", so swapping them would be noticed.
    EXPECT_EQ(record.enc_vault_key.kid.text(), expected[i].kid);
    // The vault key is wrapped directly with RSA-OAEP, which takes no initialisation vector.
    EXPECT_FALSE(record.enc_vault_key.iv.has_value());
    const std::string jwk = open_vault_key(record, *expected[i].key, expected[i].sha256);
    if (!first_jwk.has_value()) first_jwk = jwk;
    EXPECT_EQ(jwk, *first_jwk);  // every accessor receives the same vault key
  }

  // The vault key opens the attributes.
  auto vault_key = tev_crypto_aes::AesKey::from_jwk_slice(tev_crypto_rsa::testing::as_bytes(*first_jwk));
  ASSERT_TRUE(vault_key.has_value());
  // The sealed attributes carry the id of the vault key, which ties them to the key every accessor
  // received.
  EXPECT_EQ(r.enc_attrs.kid, vault_key.value().key_id());
  auto attributes = vault_key.value().decrypt_jwe_b_with_aad(r.enc_attrs);
  ASSERT_TRUE(attributes.has_value());
  const std::string text(reinterpret_cast<const char*>(attributes.value().data()), attributes.value().size());
  // Compares the raw text, so key order and nulls count too, and the id inside the encrypted
  // attributes must equal the request's plain one.
  EXPECT_EQ(text, R"({"uuid":")" + r.uuid.to_string() +
                      R"(","name":"t","desc":null,"type":"U","avatar":null,"color":null})");
}

// Uses an empty title to show that it is stored as an empty string, neither turned into null nor
// replaced by the default name.
TEST(ModelVaultCreation, DescriptionAndAvatarReachTheAttributes) {
  const std::vector<GroupWithKey> groups = [] {
    std::vector<GroupWithKey> v;
    v.push_back(group("admins", GroupType::Administrators, keys().group_sha256, true));
    return v;
  }();
  auto request = build_user_vault_request(user_keyset(), tev_uuid::Uuid<tev_uuid::User>("me"), "", "about",
                                          groups, std::nullopt, "a.png");
  ASSERT_TRUE(request.has_value());
  // Index 0 is the creator, so index 1 is the group. It exists whenever the request succeeded,
  // because completion requires two records.
  const std::string jwk = open_vault_key(request.value().access[1], keys().group_sha256, true);
  auto vault_key = tev_crypto_aes::AesKey::from_jwk_slice(tev_crypto_rsa::testing::as_bytes(jwk));
  ASSERT_TRUE(vault_key.has_value());
  auto attributes = vault_key.value().decrypt_jwe_b_with_aad(request.value().enc_attrs);
  ASSERT_TRUE(attributes.has_value());
  auto read = tev_json::from_text<tev_model_vault::VaultAttributes>(
      std::string_view(reinterpret_cast<const char*>(attributes.value().data()), attributes.value().size()));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read.value().name, "");
  EXPECT_EQ(read.value().desc, "about");
  EXPECT_EQ(read.value().avatar, "a.png");
  EXPECT_EQ(read.value().color, std::nullopt);
}

// Uses the builder directly: the grant to the creator succeeds by itself, and only completion
// refuses the single record.
TEST(ModelVaultCreation, OneAccessIsNotEnough) {
  auto builder = VaultBuilder::create(tev_vq_schema::vault::VaultType::UserCreated);
  ASSERT_TRUE(builder.has_value());
  const tev_keychain::Keyset keyset = user_keyset();
  auto granted = std::move(builder).value().grant_access(keyset.public_vault_encryption_key(), kCreatorAcl, false,
                                                         tev_uuid::Uuid<tev_uuid::Accessor>("me"),
                                                         tev_crypto_kid::KeyId::from_text("ksUser"));
  ASSERT_TRUE(granted.has_value());
  auto completed = std::move(granted).value().complete();
  ASSERT_FALSE(completed.has_value());
  EXPECT_EQ(completed.error().kind(), Error::Kind::NoAccessRecordsSpecified);
}

// All three groups are passed over, so only the creator's record is left and completion fails.
// This also shows that skipping a group does not end the run, since the groups after it still
// produce their warnings.
TEST(ModelVaultCreation, UngrantableGroupsWarnThenNoAccessRecords) {
  const std::vector<GroupWithKey> groups = [] {
    std::vector<GroupWithKey> v;
    v.push_back(group("team", GroupType::TeamMembers, keys().group_sha1, false));
    v.push_back(group("mine", GroupType::UserDefined, keys().group_sha1, false));
    return v;
  }();
  const std::vector<GroupWithKey> others = [] {
    std::vector<GroupWithKey> v;
    v.push_back(group("odd", GroupType::Unsupported, keys().group_sha1, false));
    return v;
  }();
  // Must exist before the request is built, because the warnings are logged during that call.
  tev_log::testing::ScopedLogCapture capture;
  auto request = build_user_vault_request(user_keyset(), tev_uuid::Uuid<tev_uuid::User>("me"), "t", std::nullopt,
                                          groups, std::span<const GroupWithKey>(others), std::nullopt);
  ASSERT_FALSE(request.has_value());
  EXPECT_EQ(tev_log::to_log_string(request.error()), "Internal(NoAccessRecordsSpecified)");
  // The model error holds its cause behind a base type; the cast recovers the builder's error so
  // that its kind can be checked, not just its log text.
  const auto* cause = dynamic_cast<const tev_app_error::LoggableError<Error>*>(&request.error().cause());
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->error().kind(), Error::Kind::NoAccessRecordsSpecified);

  std::vector<std::string> warnings;
  for (const auto& record : capture.records()) {
    // Other levels are left out, so unrelated log records do not disturb the comparison.
    if (record.level == tev_log::Level::Warn) warnings.push_back(record.message);
  }
  const std::string prefix = "grant_access_for_groups failed due to an unsupported or undefined group type: ";
  // The order matters: both groups of the first list come before the one in the second.
  EXPECT_EQ(warnings, (std::vector<std::string>{prefix + "TeamMembers", prefix + "UserDefined", prefix + "Unsupported"}));
}

}  // namespace
}  // namespace tev_vault_creation
