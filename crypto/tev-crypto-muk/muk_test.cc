#include "crypto/tev-crypto-muk/muk.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crypto/tev-crypto-muk/hkdf.h"
#include "crypto/tev-crypto-muk/testing/openssl_hkdf.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_muk {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes muk_bytes() {
  Bytes b(32);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

tev::Result<Muk, tev_crypto::Error> muk_from(const std::string& text) {
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(text);
  EXPECT_TRUE(jwk.has_value()) << text;
  return Muk::new_from_jwk(std::move(jwk).value());
}

std::string muk_jwk(std::string_view kty, std::string_view alg, const Bytes& k) {
  return R"({"kty":")" + std::string(kty) + R"(","kid":"mp","alg":")" + std::string(alg) + R"(","k":")" +
         tev_encoding::base64url(k) + R"("})";
}

// A sub-key's bytes, through its JWK export.
Bytes key_bytes(const tev_crypto_aes::AesKey& key) {
  auto jwk = key.to_jwk();
  return Bytes(jwk.k->bytes().begin(), jwk.k->bytes().end());
}

TEST(Muk, SubKeysAreHkdfSha256OfTheLabels) {
  auto muk = muk_from(muk_jwk("oct", "A256GCM", muk_bytes()));
  ASSERT_TRUE(muk.has_value());
  EXPECT_TRUE(muk->key().key_id().is_mp());
  struct Case {
    SubkeyType kind;
    tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> (Muk::*derive)() const;
    const char* label;
  };
  const Case cases[] = {
      {SubkeyType::SrpX, &Muk::derive_srp_x_key, "srpxkey"},
      {SubkeyType::AccountResources, &Muk::derive_account_resources_key, "accountresourceskey"},
      {SubkeyType::SearchWeights, &Muk::derive_search_weights_key, "searchweightskey"},
      {SubkeyType::ShareItemSettings, &Muk::derive_share_item_settings_key, "shareitemsettingskey"},
      {SubkeyType::UrlAutofillParent, &Muk::derive_url_autofill_parent_key, "vqx_autofill_parent_key"},
  };
  std::vector<Bytes> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(label(c.kind), c.label);
    auto a = ((*muk).*c.derive)();
    auto b = derive(c.kind, *muk);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(key_bytes(*a), testing::openssl_hkdf(muk_bytes(), c.label, 32)) << c.label;
    EXPECT_EQ(key_bytes(*a), key_bytes(*b));
    EXPECT_EQ(a->key_id(), tev_crypto_kid::KeyId::from_cow(c.label));
    EXPECT_NE(a->key_id().as_uuid(), nullptr);
    EXPECT_EQ(a->algorithm(), tev_jose::jwk::common::KeyAlgorithm::A256GCM);
    for (const Bytes& other : seen) EXPECT_NE(other, key_bytes(*a));
    seen.push_back(key_bytes(*a));
  }
  EXPECT_EQ(label(SubkeyType::ConfirmationSigner), "confirmationsigner");
}

TEST(Muk, RecordRefusals) {
  struct Case {
    std::string text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {muk_jwk("oct", "RSA-OAEP", muk_bytes()), "WrongKeyType(Oct)"},
      {R"({"kid":"mp","alg":"A256GCM"})", "SymmetricKeyBadFields(Mp)"},
      {R"({"kid":"u1","k":"AAAA"})", "SymmetricKeyBadFields(Uuid(u1))"},
      {muk_jwk("oct", "A256GCM", Bytes(16, 1)), "SymmetricKeyConstructionParam"},
      {muk_jwk("RSA", "A256GCM", muk_bytes()), ""},
  };
  for (const Case& c : cases) {
    auto muk = muk_from(c.text);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(muk.has_value()) << c.text;
    } else {
      ASSERT_FALSE(muk.has_value()) << c.text;
      EXPECT_EQ(tev_log::to_log_string(muk.error()), c.error);
    }
  }
}

TEST(Hkdf, OtherLengthsMatchOpenssl) {
  // The share derivations take 16 bytes; HKDF output is a prefix property.
  auto sixteen = hkdf_sha256(muk_bytes(), "share_item_uuid", 16);
  Bytes full = testing::openssl_hkdf(muk_bytes(), "share_item_uuid", 32);
  EXPECT_EQ(Bytes(sixteen.span().begin(), sixteen.span().end()), Bytes(full.begin(), full.begin() + 16));
}

}  // namespace
}  // namespace tev_crypto_muk
