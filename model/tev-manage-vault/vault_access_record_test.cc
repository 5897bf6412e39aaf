#include "model/tev-manage-vault/vault_access_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"

namespace tev_manage_vault {
namespace {

using tev_crypto_rsa::testing::OpensslRsaKey;
using tev_vq_types::vault::AccessorType;

const OpensslRsaKey& key_a() {
  static const OpensslRsaKey* const k = new OpensslRsaKey(OpensslRsaKey::generate(2048));
  return *k;
}
const OpensslRsaKey& key_b() {
  static const OpensslRsaKey* const k = new OpensslRsaKey(OpensslRsaKey::generate(2048));
  return *k;
}

tev_jose_keys::rsa::JwkRsaPublicKey public_jwk(const OpensslRsaKey& key, std::string_view kid, std::string_view alg) {
  auto jwk = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(key.public_jwk(kid, alg));
  EXPECT_TRUE(jwk.has_value());
  return std::move(jwk).value();
}

NewAccessor accessor(const OpensslRsaKey& key, std::string_view kid, std::string_view alg, std::string_view id,
                     std::uint64_t acl, AccessorType type) {
  return {public_jwk(key, kid, alg), tev_uuid::Uuid<tev_uuid::Accessor>(id), acl, type};
}

const std::string kVaultKeyJson =
    R"({"kty":"oct","kid":"vk","alg":"A256GCM","k":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8","ext":true,"key_ops":["encrypt","decrypt"]})";

VaultKeyJwk vault_key(const std::string& json, std::uint32_t sn) {
  return {tev_crypto_rsa::testing::as_bytes(json), sn};
}

TEST(ModelVaultAccess, RecordsInOrderEachEncryptedByItsKey) {
  std::vector<NewAccessor> accessors;
  accessors.push_back(accessor(key_a(), "kidA", "RSA-OAEP", "groupA", 2, AccessorType::Group));
  accessors.push_back(accessor(key_b(), "kidB", "RSA-OAEP-256", "userB", 7, AccessorType::User));
  const tev_uuid::Uuid<tev_uuid::Vault> vault("vault1");
  auto records = create_vault_access_records(accessors, vault, vault_key(kVaultKeyJson, 5));
  ASSERT_TRUE(records.has_value()) << name(records.error());
  ASSERT_EQ(records.value().size(), 2u);

  const struct {
    const char* accessor;
    AccessorType type;
    std::uint64_t acl;
    const char* kid;
    const OpensslRsaKey* key;
    bool sha256;
  } expected[] = {{"groupA", AccessorType::Group, 2, "kidA", &key_a(), false},
                  {"userB", AccessorType::User, 7, "kidB", &key_b(), true}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& r = records.value()[i];
    EXPECT_EQ(r.vault_uuid, vault);
    EXPECT_EQ(r.accessor_uuid.as_str(), expected[i].accessor);
    EXPECT_EQ(r.accessor_type, expected[i].type);
    EXPECT_EQ(r.acl, expected[i].acl);
    EXPECT_EQ(r.lease_timeout, 0u);
    EXPECT_EQ(r.vault_key_sn, 5u);
    EXPECT_EQ(r.encrypted_by.text(), expected[i].kid);
    EXPECT_EQ(r.enc_vault_key.kid.text(), expected[i].kid);
    ASSERT_TRUE(r.enc_vault_key.data.has_value());
    const auto opened = expected[i].key->oaep_decrypt(*r.enc_vault_key.data, expected[i].sha256);
    EXPECT_EQ(std::string(opened.begin(), opened.end()), kVaultKeyJson);
  }

  auto none = create_vault_access_records({}, vault, vault_key(kVaultKeyJson, 5));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none.value().empty());
}

TEST(ModelVaultAccess, FirstFailureEndsTheList) {
  const tev_uuid::Uuid<tev_uuid::Vault> vault("vault1");
  std::vector<NewAccessor> bad_alg;
  bad_alg.push_back(accessor(key_a(), "kidA", "RSA-OAEP", "g1", 2, AccessorType::Group));
  bad_alg.push_back(accessor(key_b(), "kidB", "ES256", "g2", 2, AccessorType::Group));
  auto records = create_vault_access_records(bad_alg, vault, vault_key(kVaultKeyJson, 1));
  ASSERT_FALSE(records.has_value());
  EXPECT_EQ(records.error(), CreateVaultAccessRecordError::UnusablePublicKey);
  EXPECT_EQ(tev_log::to_log_string(records.error()), "UnusablePublicKey");

  // A modulus that is no RSA modulus.
  auto even = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(R"({"kty":"RSA","kid":"k","alg":"RSA-OAEP","e":"AQAB","n":"AAAE"})");
  ASSERT_TRUE(even.has_value());
  auto unusable = create_vault_access_record(tev_uuid::Uuid<tev_uuid::Accessor>("g1"), vault, even.value(),
                                             vault_key(kVaultKeyJson, 1), 2, AccessorType::Group);
  ASSERT_FALSE(unusable.has_value());
  EXPECT_EQ(unusable.error(), CreateVaultAccessRecordError::UnusablePublicKey);

  // More than one OAEP block can carry.
  const std::string too_long(300, 'x');
  auto record = create_vault_access_record(tev_uuid::Uuid<tev_uuid::Accessor>("g1"), vault,
                                           public_jwk(key_a(), "kidA", "RSA-OAEP-256"), vault_key(too_long, 1), 2,
                                           AccessorType::Group);
  ASSERT_FALSE(record.has_value());
  EXPECT_EQ(record.error(), CreateVaultAccessRecordError::EncryptionFailed);
}

}  // namespace
}  // namespace tev_manage_vault
