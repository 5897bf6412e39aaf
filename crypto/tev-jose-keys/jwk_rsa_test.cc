/*
 * Checks the RSA record readers: which members are required, which may be null or absent, what is
 * skipped, and which error wins when a text has several faults. Refusal tables pair a text with a
 * part of the expected message. The record tests use components of a few bytes, since reading does
 * not judge them as numbers.
 */
#include "crypto/tev-jose-keys/jwk_rsa.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_jose_keys::rsa {
namespace {

// Small components: the records check nothing about their values.
constexpr const char* kPublic = R"({"kty":"RSA","kid":"k1","alg":"RSA-OAEP-256","e":"AQAB","n":"AQID"})";

TEST(JwkRsaPublicKey, ReadsRequiredMembersAndLeavesOptionalOnesNone) {
  // The first text leaves "ext" and "key_ops" out and the second sets them to null. Both must end
  // as empty optionals.
  for (std::string text : {std::string(kPublic),
                           std::string(R"({"kty":"RSA","kid":"k1","alg":"RSA-OAEP-256","e":"AQAB","n":"AQID",)"
                                       R"("ext":null,"key_ops":null})")}) {
    auto k = JwkRsaPublicKey::from_text(text);
    ASSERT_TRUE(k.has_value()) << text << ": " << k.error().display();
    EXPECT_EQ(k->kid, tev_crypto_kid::KeyId::from_cow("k1"));
    EXPECT_EQ(k->alg, KeyAlgorithm::RSAOAEP256);
    // "AQAB" is four characters of six bits, 24 bits in all, which gives the three bytes 1, 0, 1.
    EXPECT_EQ(k->e.size(), 3u);
    EXPECT_EQ(k->n.size(), 3u);
    EXPECT_FALSE(k->ext.has_value());
    EXPECT_FALSE(k->key_ops.has_value());
  }
}

TEST(JwkRsaPublicKey, KeepsAnyKeyTypeAndSkipsUnknownMembers) {
  // The members are out of order, and the unknown "x" holds a nested object that must be skipped
  // whole for the reader to find "n" after it.
  auto k = JwkRsaPublicKey::from_text(
      R"({"x":{"deep":[1,2]},"n":"AQID","e":"AQAB","alg":"RSA-OAEP","kid":"mp","kty":"EC","use":"enc"})");
  ASSERT_TRUE(k.has_value()) << k.error().display();
  // An EC type in an RSA record is kept as read, so code that uses the record cannot infer the key
  // type from a successful read.
  EXPECT_EQ(k->kty, KeyType::EC);
  EXPECT_TRUE(k->kid.is_mp());
}

struct Refusal {
  const char* text;
  const char* message;
};

TEST(JwkRsa, RefusalsNameTheFirstMissingOrRepeatedMember) {
  // Some rows have more than one fault. The repeated "n" is reported although "e" and later
  // members are absent too, and "A+" fails as bad encoding before the missing members are looked
  // at.
  const Refusal cases[] = {
      // n and qi missing: n comes first in declaration order.
      {R"({"kty":"RSA","kid":"a","alg":"RSA-OAEP","e":"AQAB","d":"AQ","p":"AQ","q":"AQ","dp":"AQ","dq":"AQ"})",
       "missing field `n`"},
      {R"({"kid":"a","alg":"RSA-OAEP","e":"AQAB","d":"AQ","p":"AQ","q":"AQ","dp":"AQ","dq":"AQ","qi":"AQ"})",
       "missing field `kty`"},
      {R"({"kty":"RSA","kid":"a","alg":"RSA-OAEP","n":"AQ","n":"AQ"})", "duplicate field `n`"},
      {R"({"kty":"RSA","kid":"a","alg":"RSA-OAEP","n":"A+"})", "JwkBadEncoding"},
      {R"("RSA")", "invalid type: string \"RSA\", expected struct JwkRsa"},
      {R"({"kty":"rsa"})", "unknown variant `rsa`"},
  };
  for (const Refusal& c : cases) {
    auto k = JwkRsa::from_text(c.text);
    // Stops the test here if the text was read, because error() below needs a failed result.
    ASSERT_FALSE(k.has_value()) << c.text;
    EXPECT_NE(k.error().message().find(c.message), std::string::npos) << c.text << " -> " << k.error().message();
  }
}

TEST(JwkRsaPublicKey, RefusalsNameTheFirstMissingMember) {
  // The first row lacks both "e" and "n" and must name "e"; the private record would name "n" for
  // the same text. The "unwrap" row shows that a bad element inside the optional "key_ops" fails
  // the whole record.
  const Refusal cases[] = {
      {R"({"kty":"RSA","kid":"a","alg":"RSA-OAEP"})", "missing field `e`"},
      {R"({"kid":"a"})", "missing field `kty`"},
      {R"({"kty":"RSA","kid":"a","alg":"RSA-OAEP","e":"AQAB","n":"AQ","key_ops":["unwrap"]})", "unknown variant"},
      {"3", "invalid type: integer `3`, expected struct JwkRsaPublicKey"},
  };
  for (const Refusal& c : cases) {
    auto k = JwkRsaPublicKey::from_text(c.text);
    ASSERT_FALSE(k.has_value()) << c.text;
    EXPECT_NE(k.error().message().find(c.message), std::string::npos) << c.text << " -> " << k.error().message();
  }
}

TEST(JwkRsaPublicKey, OptionalMemberReaderGivesNoneForNull) {
  auto none = tev_json::from_text_with("null", deserialize_optional_public_key);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  // A value other than null goes through the normal record reader and gives a key.
  auto some = tev_json::from_text_with(kPublic, deserialize_optional_public_key);
  ASSERT_TRUE(some.has_value());
  EXPECT_TRUE(some->has_value());
}

}  // namespace
}  // namespace tev_jose_keys::rsa
