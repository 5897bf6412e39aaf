#include "crypto/tev-crypto-jweb/jweb.h"

#include <gtest/gtest.h>

#include "foundation/tev-log/redaction.h"

namespace tev_crypto_jweb {
namespace {

using tev_jose::jwk::common::KeyAlgorithm;

std::string round_trip(std::string_view in) {
  auto e = JweB::from_text(in);
  EXPECT_TRUE(e.has_value()) << in << ": " << (e.has_value() ? "" : e.error().json_error().display());
  if (!e.has_value()) return {};
  auto out = e->to_json_string();
  EXPECT_TRUE(out.has_value());
  return out.has_value() ? *out : std::string();
}

TEST(JweB, RequiredMembersOnly) {
  auto e = JweB::from_text(R"({"enc":"A256GCM","kid":"k1","cty":"vq+jwk+json"})");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->cty, "vq+jwk+json");
  EXPECT_EQ(e->kid, tev_crypto_kid::KeyId::from_cow("k1"));
  EXPECT_EQ(e->enc, KeyAlgorithm::A256GCM);
  EXPECT_FALSE(e->iv || e->data || e->alg || e->p2c || e->p2s);
  EXPECT_EQ(*e->to_json_string(), R"({"cty":"vq+jwk+json","kid":"k1","enc":"A256GCM"})");
}

TEST(JweB, WritesOnlyPresentMembersInOrder) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {R"({"p2c":0,"cty":"c","kid":"mp","enc":"RSA-OAEP"})", R"({"cty":"c","kid":"mp","enc":"RSA-OAEP","p2c":0})"},
      {R"({"cty":"c","kid":"k","enc":"ES256","p2c":null,"iv":null,"alg":null})", R"({"cty":"c","kid":"k","enc":"ES256"})"},
      // 16 zero bytes, padded or not, written unpadded.
      {R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAAAAAAAA=="})",
       R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAAAAAAAA"})"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAAAAAAAA"})",
       R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAAAAAAAA"})"},
      // An iv outside the alphabet reads as absent.
      {R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AA*A"})", R"({"cty":"c","kid":"k","enc":"A256GCM"})"},
      {R"({"zip":{"x":[1,2]},"p2s":"AQI","alg":"PBES2","data":"AQID","iv":"AA","enc":"A256GCM","kid":"k","cty":"c"})",
       R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AA","data":"AQID","alg":"PBES2","p2s":"AQI"})"},
      {R"(["vq+jwk+json","k1","A256GCM"])", R"({"cty":"vq+jwk+json","kid":"k1","enc":"A256GCM"})"},
      {R"(["c","k","A256GCM","AA",null,null,4294967295])", R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AA","p2c":4294967295})"},
      {R"({"cty":"c","kid":"k","enc":{"A256GCM":null}})", R"({"cty":"c","kid":"k","enc":"A256GCM"})"},
      // Undecodable data is kept as it was.
      {R"({"cty":"c","kid":"k","enc":"A256GCM","data":"%%"})", R"({"cty":"c","kid":"k","enc":"A256GCM","data":"%%"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip(c.in), c.out) << c.in;
}

TEST(JweB, ByteMembersDecode) {
  auto e = JweB::from_text(R"({"cty":"c","kid":"k","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAAAAAAAA==","data":"AQID"})");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e->iv, Bytes(16, 0));
  EXPECT_EQ(*e->data, (Bytes{1, 2, 3}));
  EXPECT_FALSE(e->undecodable_data.has_value());
  auto bad = JweB::from_text(R"({"cty":"c","kid":"k","enc":"A256GCM","data":"A*"})");
  ASSERT_TRUE(bad.has_value());
  EXPECT_FALSE(bad->data.has_value());
  EXPECT_EQ(bad->undecodable_data, "A*");
}

TEST(JweB, ReadingFailures) {
  struct Case {
    std::string_view in;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"cty":"c","kid":"k","kid":"k","enc":"A256GCM"})", "duplicate field `kid`"},
      {R"({"cty":"c","KID":"k","enc":"A256GCM"})", "missing field `kid`"},
      {R"({"enc":"A256GCM"})", "missing field `cty`"},
      {R"({"cty":"c"})", "missing field `kid`"},
      {R"({"cty":"c","kid":"k"})", "missing field `enc`"},
      {R"({"cty":"c","kid":"k","enc":"A128GCM"})",
       "unknown variant `A128GCM`, expected one of `RSA-OAEP`, `RSA-OAEP-256`, `A256GCM`, `ECDH-ES`, `ES256`"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM","p2c":-1})", "invalid value"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM","p2c":4294967296})", "invalid value"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM","p2c":1.5})", "invalid type: floating point"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM","iv":5})", "invalid type"},
      {R"({"cty":5,"kid":"k","enc":"A256GCM"})", "invalid type"},
      {R"(["c","k"])", "invalid length 2, expected struct JweB with 8 elements"},
      {R"(["c","k","A256GCM",null,null,null,null,null,null])", "trailing characters"},
      {R"({"cty":"c","kid":"k","enc":"A256GCM"} x)", "trailing characters"},
      {R"("c")", "expected struct JweB"},
  };
  for (const Case& c : cases) {
    auto e = JweB::from_text(c.in);
    ASSERT_FALSE(e.has_value()) << c.in;
    EXPECT_EQ(e.error().kind(), JweBError::Kind::BadEncoding);
    EXPECT_NE(e.error().json_error().message().find(c.message), std::string::npos)
        << c.in << ": " << e.error().json_error().message();
  }
  EXPECT_TRUE(JweB::from_text(" {\"cty\":\"c\",\"kid\":\"k\",\"enc\":\"A256GCM\"} \n").has_value());
}

TEST(JweB, OptionalEnvelope) {
  auto none = tev_json::from_text_with("null", deserialize_optional);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  auto some = tev_json::from_text_with(R"({"cty":"c","kid":"k","enc":"A256GCM"})", deserialize_optional);
  ASSERT_TRUE(some.has_value());
  EXPECT_TRUE(some->has_value());
}

TEST(JweBError, Texts) {
  EXPECT_EQ(tev_log::to_log_string(JweBError::validation("bad kid")), "Validation(bad kid)");
  auto e = JweB::from_text("{");
  ASSERT_FALSE(e.has_value());
  const std::string inner = tev_log::to_log_string(e.error().json_error());
  EXPECT_EQ(tev_log::to_log_string(e.error()), "BadEncoding(" + inner + ")");
  auto missing = JweB::from_text("{}");
  ASSERT_FALSE(missing.has_value());
  if (!tev_log::unredact_logs_for(tev_log::RedactionCategory::Json)) {
    EXPECT_EQ(tev_log::to_log_string(missing.error()), "BadEncoding(<redacted json data error>)");
  }
}

}  // namespace
}  // namespace tev_crypto_jweb
