/*
 * Compares document signing with OpenSSL's HMAC and pins the JWK text, the refusals and the
 * randomness failures of the item and vault keys. openssl_hmac gives the reference tag and tag_of
 * the one under test, both as vectors so that they compare directly. Errors are matched by their
 * log text, which fixes that text as well.
 */
#include "crypto/tev-crypto-item-keys/item_keys.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_item_keys {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes openssl_hmac(const Bytes& key, std::string_view message) {
  Bytes out(32);
  unsigned len = 0;
  static const std::uint8_t kEmpty = 0;
  // data() of an empty vector may be null, so the empty key is passed as a valid pointer with
  // length 0.
  HMAC(EVP_sha256(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), &len);
  return out;
}

Bytes tag_of(const ItemDocumentSigningKey& key, std::string_view message) {
  // sign takes unsigned bytes, so the characters are viewed as such without a copy.
  auto tag = key.sign({reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
  return Bytes(tag.begin(), tag.end());
}

TEST(ItemDocumentSigningKey, SignsLikeOpensslAndSurvivesItsJwk) {
  // The lengths cover an empty key, one of 32 bytes and one of 70, longer than SHA-256's 64-byte
  // block, which HMAC hashes down before use.
  for (const Bytes& raw : {Bytes{}, Bytes(32, 0x5a), Bytes(70, 0x11)}) {
    const auto key = ItemDocumentSigningKey::construct_from_item(tev_crypto_kid::KeyId::from_cow("doc1"),
                                                                 tev::SecretBytes(std::span<const std::uint8_t>(raw)));
    EXPECT_EQ(tag_of(key, "file contents"), openssl_hmac(raw, "file contents")) << raw.size();
    auto text = key.to_jwk().to_text();
    // The empty key matters here too: its "k" must survive as a present but empty member, since
    // from_jwk refuses a record without one.
    ASSERT_TRUE(text.has_value());
    auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(*text);
    ASSERT_TRUE(jwk.has_value());
    auto back = ItemDocumentSigningKey::from_jwk(std::move(jwk).value());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->key_id(), tev_crypto_kid::KeyId::from_cow("doc1"));
    // Compared with OpenSSL again rather than with the first tag, so the key read back is checked
    // independently.
    EXPECT_EQ(tag_of(*back, "file contents"), openssl_hmac(raw, "file contents"));
  }
}

TEST(ItemDocumentSigningKey, JwkRecordWritesTheAesMembers) {
  const auto key = ItemDocumentSigningKey::construct_from_item(tev_crypto_kid::KeyId::from_cow("d"),
                                                               tev::SecretBytes(std::span<const std::uint8_t>(Bytes{1, 2, 3})));
  auto text = key.to_jwk().to_text();
  ASSERT_TRUE(text.has_value());
  // The whole text is compared, so member order counts too. Bytes 01 02 03 split into the 6-bit
  // values 0, 16, 8 and 3, which Base64url writes as AQID.
  EXPECT_EQ(*text, R"({"kty":"oct","kid":"d","alg":"A256GCM","k":"AQID","ext":true,"key_ops":["encrypt","decrypt"]})");
}

// The accepted record has an RSA algorithm and no "kty", yet makes a signing key; the refused one
// differs in having a fitting "alg" but no "k".
TEST(ItemDocumentSigningKey, RecordNeedsOnlyK) {
  auto accepted = tev_jose::jwk::symmetric::Jwk::from_text(R"({"kid":"d","alg":"RSA-OAEP","k":"AQID"})");
  ASSERT_TRUE(accepted.has_value());
  EXPECT_TRUE(ItemDocumentSigningKey::from_jwk(std::move(accepted).value()).has_value());
  auto without_k = tev_jose::jwk::symmetric::Jwk::from_text(R"({"kid":"d","alg":"A256GCM"})");
  ASSERT_TRUE(without_k.has_value());
  auto refused = ItemDocumentSigningKey::from_jwk(std::move(without_k).value());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(tev_log::to_log_string(refused.error()), "SymmetricKeyBadFields(Uuid(d))");
}

// Starts from a combination that is accepted, then changes one argument at a time, so each error
// can be put down to the algorithm or to the length.
TEST(ItemDocumentEncryptionKey, ConstructionRefusals) {
  using tev_jose::jwk::common::KeyAlgorithm;
  const auto kid = tev_crypto_kid::KeyId::from_cow("e1");
  EXPECT_TRUE(ItemDocumentEncryptionKey::construct_from_item(KeyAlgorithm::A256GCM, kid, Bytes(32, 1)).has_value());
  auto wrong_alg = ItemDocumentEncryptionKey::construct_from_item(KeyAlgorithm::RSAOAEP, kid, Bytes(32, 1));
  ASSERT_FALSE(wrong_alg.has_value());
  EXPECT_EQ(tev_log::to_log_string(wrong_alg.error()), "WrongKeyType(Oct)");
  auto short_key = ItemDocumentEncryptionKey::construct_from_item(KeyAlgorithm::A256GCM, kid, Bytes(16, 1));
  ASSERT_FALSE(short_key.has_value());
  EXPECT_EQ(tev_log::to_log_string(short_key.error()), "SymmetricKeyConstructionParam");
}

TEST(NewKeys, AreFreshAndFailWithoutRandomness) {
  // Two keys made in a row must differ in both id and key bytes; with working randomness a chance
  // match is negligible.
  auto a = VaultKey::new_key_for_vault();
  auto b = VaultKey::new_key_for_vault();
  ASSERT_TRUE(a.has_value() && b.has_value());
  EXPECT_FALSE(a->key().key_id() == b->key().key_id());
  EXPECT_FALSE(a->key().to_jwk().k == b->key().to_jwk().k);
  EXPECT_EQ(a->key().key_id().text().size(), 26u);
  auto doc = ItemDocumentEncryptionKey::create();
  ASSERT_TRUE(doc.has_value());

  // Takes effect from this point to the end of the test, so the keys needing real randomness are
  // made above it. Both generators must then pass the error on instead of returning a key.
  tev_random::testing::ScopedFailingSource no_randomness;
  auto v = VaultKey::new_key_for_vault();
  ASSERT_FALSE(v.has_value());
  EXPECT_EQ(tev_log::to_log_string(v.error()), "RngError");
  auto d = ItemDocumentEncryptionKey::create();
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(tev_log::to_log_string(d.error()), "RngError");
}

}  // namespace
}  // namespace tev_crypto_item_keys
