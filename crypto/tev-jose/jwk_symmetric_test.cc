/*
 * Exercises the symmetric key record through its public reading and writing functions. Input that
 * reads well is written back and compared as text, so one expected string covers both directions;
 * input that must fail is matched on part of its error message. The last test starts from a parsed
 * value instead of text, where enums may come as numbers.
 */
#include "crypto/tev-jose/jwk_symmetric.h"

#include <gtest/gtest.h>

namespace tev_jose::jwk::symmetric {
namespace {

using common::KeyAlgorithm;
using common::KeyOp;
using common::KeyType;

// A failed write is recorded as a test failure, and the empty text returned then makes the
// caller's comparison fail too, without touching a missing value.
std::string written(const Jwk& jwk) {
  auto text = jwk.to_text();
  EXPECT_TRUE(text.has_value());
  return text.has_value() ? *text : std::string();
}

TEST(SymmetricJwk, OnlyKid) {
  auto jwk = Jwk::from_text(R"({"kid":"k1"})");
  ASSERT_TRUE(jwk.has_value()) << jwk.error().display();
  EXPECT_FALSE(jwk->kty.has_value());
  EXPECT_FALSE(jwk->alg.has_value());
  EXPECT_FALSE(jwk->k.has_value());
  EXPECT_FALSE(jwk->ext.has_value());
  EXPECT_FALSE(jwk->key_ops.has_value());
  EXPECT_EQ(written(*jwk), R"({"kid":"k1","k":null,"ext":null})");
  EXPECT_EQ(jwk->to_json_object().dump(), R"({"kid":"k1","k":null,"ext":null})");
}

TEST(SymmetricJwk, FullRecordRoundTrips) {
  const std::string_view text =
      R"({"kty":"oct","kid":"mp","alg":"A256GCM","k":"AQID","ext":true,"key_ops":["encrypt","decrypt"]})";
  auto jwk = Jwk::from_text(text);
  ASSERT_TRUE(jwk.has_value()) << jwk.error().display();
  // The key id "mp" has a meaning of its own: the keychain uses is_mp to find the keyset sealed by
  // the unlock key.
  EXPECT_TRUE(jwk->kid.is_mp());
  EXPECT_EQ(jwk->kty, KeyType::Oct);
  EXPECT_EQ(jwk->alg, KeyAlgorithm::A256GCM);
  // Four Base64url characters carry 24 bits, so AQID decodes to the three bytes 1, 2, 3.
  ASSERT_EQ(jwk->k->size(), 3u);
  EXPECT_EQ(jwk->key_ops, (std::vector<KeyOp>{KeyOp::Encrypt, KeyOp::Decrypt}));
  EXPECT_EQ(written(*jwk), text);
  EXPECT_EQ(jwk->to_json_object().dump(), text);
}

TEST(SymmetricJwk, MemberEdgeCases) {
  struct Case {
    std::string_view in;
    std::string_view out;  // empty: reading fails
    std::string_view error_part = "";
  };
  // In the k cases, "AR" holds 12 bits: the byte 00000001 and four spare bits, 0001, which are not
  // zero, so it is refused. "AQI==" has one padding sign too many, yet is read and written back
  // without padding. In the array cases, two elements fail with length 3, not 2: the absent alg
  // has a default, so reading only stops at k, the element at index 3.
  const Case cases[] = {
      {R"({"kty":"RSA","kid":"a"})", R"({"kty":"RSA","kid":"a","k":null,"ext":null})"},
      {R"({"use":"enc","KID":"x","Kid":{"a":[1,{"b":2}]},"kid":"a","zip":[[]]})", R"({"kid":"a","k":null,"ext":null})"},
      {R"({"kid":"a","key_ops":[]})", R"({"kid":"a","k":null,"ext":null,"key_ops":[]})"},
      {R"({"kid":"a","key_ops":null})", R"({"kid":"a","k":null,"ext":null})"},
      {R"({"kid":"a","key_ops":["sign","sign"]})", R"({"kid":"a","k":null,"ext":null,"key_ops":["sign","sign"]})"},
      {R"({"kid":"a","alg":{"A256GCM":null}})", R"({"kid":"a","alg":"A256GCM","k":null,"ext":null})"},
      {R"({"kid":"a","k":""})", R"({"kid":"a","k":"","ext":null})"},
      {R"({"kid":"a","k":null,"ext":false})", R"({"kid":"a","k":null,"ext":false})"},
      {R"({"kid":"a","k":"AQI=="})", R"({"kid":"a","k":"AQI","ext":null})"},
      {R"({"kid":"a","alg":"a256gcm"})", "", "unknown variant `a256gcm`"},
      {R"({"kid":"a","key_ops":["Sign"]})", "", "unknown variant `Sign`"},
      {R"({"kid":"a","k":"AQ=I"})", "", "JwkBadEncoding"},
      {R"({"kid":"a","k":"+w"})", "", "JwkBadEncoding"},
      {R"({"kid":"a","k":"AR"})", "", "JwkBadEncoding"},
      {R"({"kid":"a","kid":"b"})", "", "duplicate field `kid`"},
      {R"({"kid":"a","ext":true,"ext":true})", "", "duplicate field `ext`"},
      {R"({"kty":"oct"})", "", "missing field `kid`"},
      {R"({"kid":null})", "", "invalid type: null"},
      {R"({"kid":7})", "", "invalid type: integer `7`"},
      {R"("kid")", "", "expected struct Jwk"},
      {R"(["oct","a","A256GCM","AQID"])", R"({"kty":"oct","kid":"a","alg":"A256GCM","k":"AQID","ext":null})"},
      {R"([null,"a",null,null,true,["encrypt"]])", R"({"kid":"a","k":null,"ext":true,"key_ops":["encrypt"]})"},
      {R"(["oct","a"])", "", "invalid length 3, expected struct Jwk with 6 elements"},
      {R"(["oct"])", "", "invalid length 1, expected struct Jwk with 6 elements"},
      {R"([null,"a",null,null,null,null,1])", "", "trailing characters"},
  };
  for (const Case& c : cases) {
    // All cases share the checks below, so the input is added to each failure message.
    SCOPED_TRACE(c.in);
    auto jwk = Jwk::from_text(c.in);
    if (c.out.empty()) {
      ASSERT_FALSE(jwk.has_value());
      EXPECT_NE(jwk.error().message().find(c.error_part), std::string::npos) << jwk.error().message();
    } else {
      ASSERT_TRUE(jwk.has_value()) << jwk.error().display();
      EXPECT_EQ(written(*jwk), c.out);
    }
  }
}

TEST(SymmetricJwk, BufferedReadingTakesEnumPositions) {
  // Numbers select enum names by position: here kty 1 reads as oct, alg 2 as A256GCM, and key_ops
  // 2 and 3 as encrypt and decrypt. Moving those names within their enums would break this test.
  auto value = tev_json::parse(R"({"kty":1,"kid":"a","alg":2,"key_ops":[2,3]})");
  ASSERT_TRUE(value.has_value());
  auto jwk = tev_json::from_value<Jwk>(*value);
  ASSERT_TRUE(jwk.has_value()) << jwk.error().display();
  EXPECT_EQ(written(*jwk), R"({"kty":"oct","kid":"a","alg":"A256GCM","k":null,"ext":null,"key_ops":["encrypt","decrypt"]})");
}

}  // namespace
}  // namespace tev_jose::jwk::symmetric
