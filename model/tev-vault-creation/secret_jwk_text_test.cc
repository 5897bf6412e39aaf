/*
 * Checks secret_jwk_text against the ordinary JSON writer, which serves as the reference for a
 * full JWK, a misleading key id and a JWK without a key.
 */
#include "model/tev-vault-creation/secret_jwk_text.h"

#include <gtest/gtest.h>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_vault_creation {
namespace {

TEST(ModelVaultCreation, SecretJwkTextIsTheWritersText) {
  auto key = tev_crypto_aes::AesKey::create();
  ASSERT_TRUE(key.has_value());
  tev_jose::jwk::symmetric::Jwk jwk = key.value().to_jwk();

  auto plain = tev_json::to_json_string(jwk);
  ASSERT_TRUE(plain.has_value());
  auto secret = secret_jwk_text(jwk);
  ASSERT_TRUE(secret.has_value());
  EXPECT_EQ(secret.value().view(), plain.value());
  // Text that fits the reserved capacity needs no reallocation while the key is appended.
  EXPECT_LE(secret.value().size(), kJwkTextCapacity);

  // A key id that spells the key member inside its text, and no key at all.
  jwk.kid = tev_crypto_kid::KeyId::from_text(R"(x"k":null)");
  // The quotes in the key id are written with backslashes, so the search for the bare null member
  // passes over them.
  auto tricky = secret_jwk_text(jwk);
  ASSERT_TRUE(tricky.has_value());
  EXPECT_EQ(tricky.value().view(), tev_json::to_json_string(jwk).value());
  jwk.k.reset();
  auto keyless = secret_jwk_text(jwk);
  ASSERT_TRUE(keyless.has_value());
  EXPECT_EQ(keyless.value().view(), tev_json::to_json_string(jwk).value());
}

}  // namespace
}  // namespace tev_vault_creation
