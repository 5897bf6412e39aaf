/*
 * Checks the JSON and log forms of the key enumerations, the strict decoding of key components,
 * and the log texts of the key errors. Enumerations are read both straight from text and through a
 * parsed value, because positions are accepted in the second way alone. Component tests cover
 * padding, alphabet, length and unused bits, then the JSON round trip.
 */
#include "crypto/tev-jose/jwk_common.h"

#include <gtest/gtest.h>

#include "crypto/tev-jose/jwk_error.h"
#include "foundation/tev-json/json_reader.h"

namespace tev_jose::jwk::common {
namespace {

// Parses into a value first and reads the enumeration from that, which takes the branch of the
// reader that accepts positions. A parse error is returned in the same way as a read error.
template <class E>
tev::Result<E, tev_json::Error> from_buffered(std::string_view text) {
  auto value = tev_json::parse(text);
  if (!value.has_value()) return tev::Err(value.error());
  return tev_json::from_value<E>(*value);
}

TEST(KeyEnums, JsonTextsAndLogNamesRoundTrip) {
  // The loop bounds 4, 5 and 8 in this test are the enumerator counts. A new enumerator needs its
  // bound raised, or it goes untested.
  for (int i = 0; i < 4; ++i) {
    const auto v = static_cast<KeyType>(i);
    auto back = tev_json::from_text<KeyType>(*tev_json::to_json_string(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
  }
  for (int i = 0; i < 5; ++i) {
    const auto v = static_cast<KeyAlgorithm>(i);
    auto back = tev_json::from_text<KeyAlgorithm>(*tev_json::to_json_string(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
  }
  for (int i = 0; i < 8; ++i) {
    const auto v = static_cast<KeyOp>(i);
    auto back = tev_json::from_text<KeyOp>(*tev_json::to_json_string(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
  }
  // The round trips above would still pass if two entries of a JSON table were swapped, since
  // reading and writing share the table. These fixed texts pin down single entries.
  EXPECT_EQ(*tev_json::to_json_string(KeyType::Oct), R"("oct")");
  EXPECT_EQ(tev_log::to_log_string(KeyType::Oct), "Oct");
  EXPECT_EQ(*tev_json::to_json_string(KeyAlgorithm::RSAOAEP256), R"("RSA-OAEP-256")");
  EXPECT_EQ(tev_log::to_log_string(KeyAlgorithm::RSAOAEP256), "RSAOAEP256");
  EXPECT_EQ(tev_log::to_log_string(KeyAlgorithm::ECDHES), "ECDHES");
  EXPECT_EQ(*tev_json::to_json_string(KeyOp::UnwrapKey), R"("unwrapKey")");
  EXPECT_EQ(tev_log::to_log_string(KeyOp::UnwrapKey), "UnwrapKey");
  // Curves have no write_json, so they are read from literal texts instead of being sent round.
  EXPECT_EQ(*tev_json::from_text<NamedCurve>(R"("P-256")"), NamedCurve::P256);
  EXPECT_EQ(*tev_json::from_text<NamedCurve>(R"("X25519")"), NamedCurve::X25519);
  EXPECT_EQ(tev_log::to_log_string(NamedCurve::P256), "P256");
}

TEST(KeyEnums, TextReadingRules) {
  struct Case {
    std::string_view json;
    bool ok;
    std::string_view message_part;
  };
  // Accepted rows all name A256GCM, once with its first letter as a JSON escape, so matching must
  // happen after unescaping. A refused row with an empty message part accepts any error, because
  // an empty string is found in every message.
  const Case cases[] = {
      {R"("A256GCM")", true, ""},
      {R"({"A256GCM":null})", true, ""},
      {R"(  "\u0041256GCM")", true, ""},
      {R"("a256gcm")", false,
       "unknown variant `a256gcm`, expected one of `RSA-OAEP`, `RSA-OAEP-256`, `A256GCM`, `ECDH-ES`, `ES256`"},
      {R"({"A256GCM":1})", false, "invalid type"},
      {R"({"A256GCM":null,"ES256":null})", false, ""},
      {"2", false, "expected value"},
      {"null", false, "expected value"},
      {"", false, "EOF while parsing a value"},
  };
  for (const Case& c : cases) {
    auto v = tev_json::from_text<KeyAlgorithm>(c.json);
    EXPECT_EQ(v.has_value(), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(*v, KeyAlgorithm::A256GCM) << c.json;
    } else {
      EXPECT_NE(v.error().message().find(c.message_part), std::string::npos) << c.json << ": " << v.error().message();
    }
  }
}

TEST(KeyEnums, BufferedReadingTakesPositions) {
  // Positions count from zero: 1 is the second key type, Oct. The object form must work on a
  // buffered value too.
  EXPECT_EQ(*from_buffered<KeyType>("1"), KeyType::Oct);
  EXPECT_EQ(*from_buffered<KeyAlgorithm>("4"), KeyAlgorithm::ES256);
  EXPECT_EQ(*from_buffered<KeyOp>("7"), KeyOp::DeriveBits);
  EXPECT_EQ(*from_buffered<KeyAlgorithm>(R"({"A256GCM":null})"), KeyAlgorithm::A256GCM);
  struct Case {
    std::string_view json;
    std::string_view message;
  };
  // Each number here is one past the last position, the smallest value that must be refused.
  EXPECT_EQ(from_buffered<KeyType>("4").error().message(),
            "invalid value: integer `4`, expected variant index 0 <= i < 4");
  EXPECT_EQ(from_buffered<KeyAlgorithm>("5").error().message(),
            "invalid value: integer `5`, expected variant index 0 <= i < 5");
  EXPECT_EQ(from_buffered<KeyOp>("8").error().message(),
            "invalid value: integer `8`, expected variant index 0 <= i < 8");
  // A boolean is neither text, object nor position, so the message comes from the reader's own
  // type check.
  EXPECT_NE(from_buffered<KeyOp>("true").error().message().find("expected variant identifier"), std::string::npos);
  EXPECT_FALSE(from_buffered<NamedCurve>("0").has_value());
}

struct ComponentCase {
  std::string_view text;
  bool ok;
  std::vector<std::uint8_t> bytes;
};

TEST(JwkKeyComponent, Decoding) {
  // In "-_8" the characters stand for 62, 63 and 60, which gives the bits 111110 111111 111100:
  // the bytes FB and FF with two zero bits left over. "AQJ" ends in J = 9, whose low two bits are
  // 01, so it is refused although "AQI" gives the same two bytes.
  const ComponentCase cases[] = {
      {"", true, {}},
      {"===", true, {}},
      {"AQID", true, {1, 2, 3}},
      {"AQI", true, {1, 2}},
      {"AQI==", true, {1, 2}},
      {"AQ", true, {1}},
      {"AQ==", true, {1}},
      {"-_8", true, {0xFB, 0xFF}},
      {"AQ=I", false, {}},   // "=" inside
      {"+_8", false, {}},    // standard alphabet
      {"/w", false, {}},
      {"AQ I", false, {}},   // whitespace
      {"A", false, {}},      // length mod 4 == 1
      {"AR", false, {}},     // non-zero unused bits after one byte
      {"AQJ", false, {}},    // non-zero unused bits after two bytes
  };
  for (const ComponentCase& c : cases) {
    auto component = JwkKeyComponent::try_from(c.text);
    // An ASSERT, because the lines below use either the component or the error and need the
    // outcome to be the expected one.
    ASSERT_EQ(component.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::vector<std::uint8_t>(component->bytes().begin(), component->bytes().end()), c.bytes) << c.text;
    } else {
      EXPECT_EQ(component.error(), tev_jose::jwk::JwkError::jwk_bad_encoding());
    }
  }
}

TEST(JwkKeyComponent, JsonFormsAndErrors) {
  auto read = tev_json::from_text<JwkKeyComponent>(R"("AQI==")");
  ASSERT_TRUE(read.has_value());
  // Padding is dropped on reading and not restored, so the written text can differ from the text
  // read.
  EXPECT_EQ(*tev_json::to_json_string(*read), R"("AQI")");
  auto bad = tev_json::from_text<JwkKeyComponent>(R"("AQ=I")");
  ASSERT_FALSE(bad.has_value());
  // Compares the whole message, so the rejected component text must not appear in it.
  EXPECT_EQ(bad.error().message(), "JwkBadEncoding");
  EXPECT_FALSE(tev_json::from_text<JwkKeyComponent>("5").has_value());

  std::vector<std::uint8_t> key(32);
  // The sum passes 255 at i = 16 and the cast wraps it, so the bytes run F0 to FF and then 00 to
  // 0F.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0xF0 + i);
  tev::SecretString text = JwkKeyComponent(key).into_text();
  // 32 bytes are ten groups of three, giving 40 characters, plus two bytes that take 3 more: 43
  // without padding.
  EXPECT_EQ(text.size(), 43u);
  EXPECT_EQ(text.view().find('='), std::string_view::npos);
}

TEST(JwkError, Texts) {
  // The key type inside the error appears under its log name, "Oct", not the JSON text "oct".
  EXPECT_EQ(tev_log::to_log_string(tev_jose::jwk::JwkError::wrong_key_type(KeyType::Oct)), "WrongKeyType(Oct)");
  EXPECT_EQ(tev_log::to_log_string(tev_jose::jwk::JwkError::wrong_key_type(KeyType::OKP)), "WrongKeyType(OKP)");
  EXPECT_EQ(tev_log::to_log_string(tev_jose::jwk::JwkError::bad_ec_key_fields()), "BadEcKeyFields");
  EXPECT_EQ(tev_log::to_log_string(tev_jose::jwk::JwkError::jwk_bad_encoding()), "JwkBadEncoding");
}

}  // namespace
}  // namespace tev_jose::jwk::common
