/*
 * Checks the elliptic-curve record readers against accepted and refused JSON, in object and array
 * form. The tables go through expect_readings, which parses each text as the record type given and
 * compares the outcome with one expected message. Separate tests look at the fields of a record
 * that was read and at the null case of the optional reader.
 */
#include "crypto/tev-jose-keys/jwk_ec.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_jose_keys::ec {
namespace {

struct Case {
  const char* text;
  const char* message;  // empty: reads
};

// Each text reads (empty message) or fails with an error containing the message.
template <class T, std::size_t N>
void expect_readings(const Case (&cases)[N]) {
  // A failing row does not stop the loop, so one run reports every bad row.
  for (const Case& c : cases) {
    auto k = tev_json::from_text<T>(c.text);
    if (std::string(c.message).empty()) {
      // The streamed operands are evaluated on failure alone, so error() is not called on a record
      // that was read.
      EXPECT_TRUE(k.has_value()) << c.text << ": " << k.error().display();
    } else if (k.has_value()) {
      ADD_FAILURE() << c.text << " read";
    } else {
      // A substring is enough, which lets a row give just the stable part of a message, such as
      // "trailing".
      EXPECT_NE(k.error().message().find(c.message), std::string::npos) << c.text << " -> " << k.error().message();
    }
  }
}

TEST(JwkEc, ObjectFormReadsWithYOptional) {
  // "use" is no member of the record and is skipped. "Ag" decodes to the single byte 2, hence the
  // size of 1 below.
  auto k = JwkEc::from_text(R"({"kty":"EC","kid":"s1","crv":"P-256","x":"AQ","d":"Ag","use":"sig"})");
  ASSERT_TRUE(k.has_value()) << k.error().display();
  EXPECT_EQ(k->kid, "s1");
  EXPECT_FALSE(k->y.has_value());
  EXPECT_FALSE(k->key_ops.has_value());
  EXPECT_EQ(k->d.size(), 1u);
}

TEST(JwkEc, ReadingTable) {
  // The second row lacks both "x" and "d" and must name "x", the earlier one. In the array rows,
  // seven values stop short of "d" and a ninth value is refused as trailing.
  const Case cases[] = {
      {R"({"kid":"s","crv":"P-256","x":"AQ"})", "missing field `kty`"},
      {R"({"kty":"EC","kid":"s","crv":"P-256","y":"AQ"})", "missing field `x`"},
      {R"({"kty":"EC","kid":"s","crv":"P-256","x":"AQ","y":"AQ"})", "missing field `d`"},
      {R"({"kty":"EC","kid":"s","crv":"P-256","x":"AQ","x":"AQ","d":"AQ"})", "duplicate field `x`"},
      {R"({"kty":"EC","kid":"s","crv":"P-384","x":"AQ","d":"AQ"})", "unknown variant `P-384`"},
      {R"({"kty":"EC","kid":"s","crv":"P-256","x":"A=A","d":"AQ"})", "JwkBadEncoding"},
      {R"(["EC","s",null,null,"P-256","AQ",null,"AQ"])", ""},
      {R"(["EC","s",null,null,"P-256","AQ",null])", "invalid length 7, expected struct JwkEc with 8 elements"},
      {R"(["EC","s",null,null,"P-256","AQ",null,"AQ",1])", "trailing"},
      {"true", "invalid type: boolean `true`, expected struct JwkEc"},
  };
  expect_readings<JwkEc>(cases);
}

TEST(JwkEcPublicKey, ReadingTable) {
  // Six array values are the shortest accepted form, even with null for "alg" and "y". The row
  // with five shows that "y" may be null in an array but not left out.
  const Case cases[] = {
      {R"({"kty":"EC","kid":"s","crv":"P-256","x":"AQ","y":"AQ","use":"sig"})", ""},
      {R"({"kid":"s","x":"AQ"})", "missing field `kty`"},
      {R"({"kty":"EC","kid":"s","x":"AQ"})", "missing field `crv`"},
      {R"(["EC","s","P-256",null,"AQ",null])", ""},
      {R"(["EC","s","P-256",null,"AQ",null,true,["verify"]])", ""},
      {R"(["EC","s","P-256",null,"AQ"])", "invalid length 5, expected struct JwkEcPublicKey with 8 elements"},
      {"[]", "invalid length 0, expected struct JwkEcPublicKey with 8 elements"},
      {R"("EC")", "expected struct JwkEcPublicKey"},
  };
  expect_readings<JwkEcPublicKey>(cases);
}

TEST(JwkEcPublicKey, OptionalMemberReaderGivesNoneForNull) {
  auto none = tev_json::from_text_with("null", deserialize_optional_public_key);
  ASSERT_TRUE(none.has_value());
  // The outer result says that reading worked; the inner optional says whether there is a key.
  EXPECT_FALSE(none->has_value());
}

}  // namespace
}  // namespace tev_jose_keys::ec
