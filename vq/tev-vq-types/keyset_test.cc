#include "vq/tev-vq-types/keyset.h"

#include <gtest/gtest.h>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-keychain/keychain.h"
#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::keyset {
namespace {

namespace fx = tev_crypto_rsa::testing;
using testing::kEnvelope;
using testing::kRsaPublicJwk;
using testing::read_error;

std::string keyset_text(std::string_view sn = "1") {
  return R"({"uuid":"ks","encryptedBy":"mp","sn":)" + std::string(sn) + R"(,"encPriKey":)" + std::string(kEnvelope) +
         R"(,"encSymKey":)" + std::string(kEnvelope) + R"(,"pubKey":)" + std::string(kRsaPublicJwk) + "}";
}

TEST(Keyset, ReadsItsEightFields) {
  auto k = tev_json::from_text<Keyset>(R"({"x":[[1],[{"y":[]}]],)" + keyset_text().substr(1));
  ASSERT_TRUE(k.has_value()) << k.error().display();
  EXPECT_TRUE(k->encrypted_by.is_mp());
  EXPECT_FALSE(k->enc_s_pri_key.has_value());
  EXPECT_FALSE(k->spub_key.has_value());
  EXPECT_EQ(k->pub_key.e.bytes().size(), 3u);

  std::string upper_text = keyset_text();
  upper_text.replace(upper_text.find(R"("mp")"), 4, R"("MP")");
  auto upper = tev_json::from_text<Keyset>(upper_text);
  ASSERT_TRUE(upper.has_value()) << upper.error().display();
  EXPECT_FALSE(upper->encrypted_by.is_mp());
  EXPECT_EQ(upper->encrypted_by.text(), "MP");
}

TEST(Keyset, FieldRules) {
  const std::string pub = std::string(kRsaPublicJwk);
  const std::string env = std::string(kEnvelope);
  const testing::Case cases[] = {
      {R"({"uuid":"ks","encryptedBy":"mp","sn":1,"pubKey":)" + pub + "}",
       "missing field `encPriKey` at line 1 column 116"},
      {keyset_text("-1"), "<read>"},
      {keyset_text("9223372036854775808"), "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 56"},
      {keyset_text("1.0"), "invalid type: floating point `1.0`, expected i64 at line 1 column 40"},
      {testing::with(keyset_text(), R"("spubKey":null,"spubKey":null)"), "duplicate field `spubKey` at line 1 column 262"},
      {testing::with(keyset_text(), R"("encSPriKey":null)"), "<read>"},
      {R"(["ks","mp",1,)" + env + "," + env + "," + pub + "]", "<read>"},
      {R"(["ks","mp",1,)" + env + "," + env + "]",
       "invalid length 5, expected struct Keyset with 8 elements at line 1 column 111"},
      {R"(["ks","mp",1,)" + env + "," + env + "," + pub + ",null,null,1]", "trailing characters at line 1 column 190"},
      {R"({"uuid":"ks","encryptedBy":"mp","sn":1,"encPriKey":)" + env + R"(,"encSymKey":)" + env +
           R"(,"pubKey":{"kty":"RSA","kid":"k","alg":"RSA-OAEP","e":"A*","n":"AQAB"}})",
       "JwkBadEncoding at line 1 column 218"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<Keyset>(c.json), c.expected) << c.json;
}

TEST(Keyset, PaddedExponentReadsTheSameBytes) {
  std::string text = keyset_text();
  text.replace(text.find(R"("e":"AQAB")"), 10, R"("e":"AQAB==")");
  auto k = tev_json::from_text<Keyset>(text);
  ASSERT_TRUE(k.has_value()) << k.error().display();
  const auto e = k->pub_key.e.bytes();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], 0x01);
  EXPECT_EQ(e[1], 0x00);
  EXPECT_EQ(e[2], 0x01);
}

TEST(KeysetsResponse, Reads) {
  auto empty = tev_json::from_text<KeysetsResponse>(R"({"version":-5,"keysets":[]})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->version, -5);
  EXPECT_TRUE(empty->keysets.empty());
  EXPECT_EQ(read_error<KeysetsResponse>(R"({})"), "missing field `version` at line 1 column 2");
  EXPECT_EQ(read_error<KeysetsResponse>(R"({"version":1})"), "missing field `keysets` at line 1 column 13");
  EXPECT_EQ(read_error<KeysetsResponse>(R"({"version":1,"keysets":[)" + keyset_text() + R"(,{}]})"),
            "missing field `uuid` at line 1 column 265");
  EXPECT_EQ(read_error<KeysetsResponse>(R"({"version":1,"keysets":[]} 1)"), "trailing characters at line 1 column 28");
}

// A reply made with OpenSSL alone (a keyset sealed by the unlock key, a
// second one sealed to the first) is read and unlocked by the keychain.
TEST(KeysetsResponse, AnOpensslMadeReplyUnlocks) {
  const fx::Bytes muk_bytes = fx::random_bytes(32), sym_a = fx::random_bytes(32), sym_b = fx::random_bytes(32);
  const fx::OpensslRsaKey rsa_a = fx::OpensslRsaKey::generate(2048);
  const fx::OpensslRsaKey rsa_b = fx::OpensslRsaKey::generate(2048);
  const auto record = [](std::string_view uuid, std::string_view by, const std::string& sym_envelope,
                         const std::string& pri_envelope, const fx::OpensslRsaKey& rsa) {
    return R"({"uuid":")" + std::string(uuid) + R"(","encryptedBy":")" + std::string(by) + R"(","sn":3,"encPriKey":)" +
           pri_envelope + R"(,"encSymKey":)" + sym_envelope + R"(,"pubKey":)" + rsa.public_jwk(uuid, "RSA-OAEP") + "}";
  };
  const std::string a =
      record("ksA", "mp", fx::gcm_envelope("mp", muk_bytes, fx::as_bytes(fx::symmetric_jwk("ksA", sym_a))),
             fx::gcm_envelope("ksA", sym_a, fx::as_bytes(rsa_a.private_jwk("ksA", "RSA-OAEP"))), rsa_a);
  const std::string b =
      record("ksB", "ksA", fx::oaep_envelope(rsa_a, "ksA", false, fx::as_bytes(fx::symmetric_jwk("ksB", sym_b))),
             fx::gcm_envelope("ksB", sym_b, fx::as_bytes(rsa_b.private_jwk("ksB", "RSA-OAEP"))), rsa_b);
  auto reply = tev_json::from_text<KeysetsResponse>(R"({"keysets":[)" + b + "," + a + R"(],"version":2})");
  ASSERT_TRUE(reply.has_value()) << reply.error().display();
  ASSERT_EQ(reply->keysets.size(), 2u);

  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(fx::symmetric_jwk("mp", muk_bytes));
  ASSERT_TRUE(jwk.has_value());
  auto muk = tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value());
  ASSERT_TRUE(muk.has_value());
  auto unlocked = tev_keychain::Keychain::unlock_with_muk(std::move(muk).value(), reply->keysets);
  ASSERT_TRUE(unlocked.has_value());
  EXPECT_EQ(unlocked->keychain.active_keyset_id().as_str(), "ksA");
}

}  // namespace
}  // namespace tev_vq_types::keyset
