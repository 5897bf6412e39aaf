/*
 * Tests the loaders that turn stored JSON into document attributes, signing keys and encryption
 * keys, along with the warnings they log. key_object() and attributes() build JSON text around the
 * member under test, parse() turns it into Json, and a ScopedLogCapture opened before the load
 * collects the records. The nonce decides whether document attributes load at all, while the other
 * members tested fall back to a default or to no value. For the keys, a malformed object gives one
 * warning that ends in the key's name, and a value that is no object gives none.
 */
#include "model/tev-model-item/json/key_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_model_item::testing::b64url;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;

// Each argument is raw JSON text, so a string has to bring its own quotes: "2" becomes the number
// 2. The defaults describe a key that both loaders accept, with A256GCM and 32 key bytes.
std::string key_object(const std::string& alg = R"("A256GCM")", const std::string& kid = R"("k1")",
                       const std::string& k = "\"" + b64url(32, 9) + "\"") {
  return R"({"kty":"oct","alg":)" + alg + R"(,"kid":)" + kid + R"(,"k":)" + k + R"(,"ext":true})";
}

// nonce_member and keys are pasted in after a finished member, so each non-empty one must start
// with its own comma. An empty nonce_member leaves the nonce out.
std::string attributes(const std::string& nonce_member, const std::string& keys = "") {
  return R"({"fileName":"scan.pdf","documentId":"doc1","unencryptedSize":10,"encryptedSize":26,)"
         R"("integrityHash":")" + b64url(32, 1) + "\"" + nonce_member + keys + "}";
}

TEST(ModelItem, DocumentAttributesNeedATwelveOrSixteenByteNonce) {
  struct Case {
    std::string nonce;
    bool loads;
    // True for the 16-byte nonces and false for 12 bytes; not looked at when nothing loads.
    bool legacy;
  };
  // In standard Base64 three 0xfb bytes read "+/v7", so the third row brings the "+" and "/" that
  // the URL-safe alphabet lacks, plus "==" padding, and still has to load. The failing rows cover
  // 8, 13 and 0 bytes, undecodable text, a number and a missing member.
  const Case cases[] = {
      {R"(,"nonce":")" + b64url(12, 3) + "\"", true, false},
      {R"(,"nonce":")" + b64url(16, 3) + "\"", true, true},
      {R"(,"nonce":")" + tev_encoding::base64(std::vector<std::uint8_t>(16, 0xfb)) + "==\"", true, true},
      {R"(,"nonce":")" + b64url(8, 3) + "\"", false, false},
      {R"(,"nonce":")" + b64url(13, 3) + "\"", false, false},
      {R"(,"nonce":"")", false, false},
      {R"(,"nonce":"*not base64*")", false, false},
      {R"(,"nonce":12)", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    ScopedLogCapture capture;
    // This signing key has a kid but no alg, so reading it logs one warning. The record count thus
    // shows whether the keys were reached.
    const auto loaded = load_document_attributes(parse(attributes(c.nonce, R"(,"signingKey":{"kid":"x"})")));
    EXPECT_EQ(loaded.has_value(), c.loads) << c.nonce;
    if (loaded.has_value()) {
      EXPECT_EQ(loaded->nonce.is_legacy(), c.legacy);
      EXPECT_EQ(loaded->file_name, "scan.pdf");
      EXPECT_EQ(loaded->document_id, tev_uuid::Uuid<tev_uuid::File>("doc1"));
      EXPECT_EQ(loaded->unencrypted_size, 10u);
      EXPECT_EQ(loaded->encrypted_size, 26u);
      EXPECT_EQ(loaded->integrity_hash, std::vector<std::uint8_t>(32, 1));
      EXPECT_EQ(capture.records().size(), 1u);  // the signing key's warning
    } else {
      EXPECT_TRUE(capture.records().empty()) << c.nonce;  // a bad nonce is silent, keys are not read
    }
  }
}

TEST(ModelItem, DocumentAttributeFallbacks) {
  const std::string nonce = R"("nonce":")" + b64url(12, 3) + "\"";
  struct Case {
    std::string members;
    std::uint64_t unencrypted;
    bool has_document_id;
    std::string file_name;
    std::size_t hash_size;
  };
  // Each members text ends in a comma because the nonce follows it. Negative, fractional and
  // quoted sizes read as 0, whereas 18446744073709551615, the largest unsigned 64-bit value,
  // arrives unchanged. An empty documentId still counts as an id, a numeric one does not, and
  // "AAAA" decodes to 3 bytes.
  const Case cases[] = {
      {R"("unencryptedSize":-1,)", 0, false, "", 0},
      {R"("unencryptedSize":10.5,)", 0, false, "", 0},
      {R"("unencryptedSize":"10",)", 0, false, "", 0},
      {R"("unencryptedSize":18446744073709551615,)", 18446744073709551615u, false, "", 0},
      {R"("documentId":"","fileName":7,"integrityHash":"%%",)", 0, true, "", 0},
      {R"("documentId":5,"fileName":"a","integrityHash":"AAAA",)", 0, false, "a", 3},
  };
  for (const Case& c : cases) {
    const auto loaded = load_document_attributes(parse("{" + c.members + nonce + "}"));
    ASSERT_TRUE(loaded.has_value()) << c.members;
    EXPECT_EQ(loaded->unencrypted_size, c.unencrypted) << c.members;
    EXPECT_EQ(loaded->document_id.has_value(), c.has_document_id) << c.members;
    if (loaded->document_id.has_value()) {
      EXPECT_EQ(loaded->document_id->as_str(), "");
    }
    EXPECT_EQ(loaded->file_name, c.file_name);
    EXPECT_EQ(loaded->integrity_hash.size(), c.hash_size);
    EXPECT_FALSE(loaded->signing_key.has_value() || loaded->encryption_key.has_value());
  }
}

TEST(ModelItem, KeyObjectsWarnOnceWithTheKeyName) {
  struct Case {
    const char* name;
    std::string key;
    const char* warning;  // nullptr: none
    bool loads;
  };
  // Every malformed object breaks one member and leaves the others good, so the expected warning
  // can be traced to that member. An alg given as an object with the single member "A256GCM"
  // counts as that name, and names are matched by case.
  const Case cases[] = {
      {"valid", key_object(), nullptr, true},
      {"alg as a one-member object", key_object(R"({"A256GCM":null})"), nullptr, true},
      {"alg missing", R"({"kid":"k1","k":")" + b64url(32, 9) + "\"}", "invalid alg value for json key: ", false},
      {"alg by position", key_object("2"), "invalid alg value for json key: ", false},
      {"alg unknown", key_object(R"("HS256")"), "invalid alg value for json key: ", false},
      {"alg in another case", key_object(R"("a256gcm")"), "invalid alg value for json key: ", false},
      {"kid missing", R"({"alg":"A256GCM","k":")" + b64url(32, 9) + "\"}", "invalid kid value for json key: ", false},
      {"kid a number", key_object(R"("A256GCM")", "5"), "invalid kid value for json key: ", false},
      {"k undecodable", key_object(R"("A256GCM")", R"("k1")", R"("*")"), "invalid key value for json key: ", false},
      {"k missing", R"({"alg":"A256GCM","kid":"k1"})", "invalid key value for json key: ", false},
      {"a string", R"("A256GCM")", nullptr, false},
      {"null", "null", nullptr, false},
  };
  for (const char* name : {"signingKey", "encryptionKey"}) {
    for (const Case& c : cases) {
      ScopedLogCapture capture;
      // The same key text is stored under each name, so both loaders have to behave alike and
      // differ only in the name at the end of the warning.
      const Json object = parse(std::string(R"({")") + name + R"(":)" + c.key + "}");
      const bool loaded = std::string_view(name) == "signingKey" ? load_signing_jwk(object).has_value()
                                                                  : load_encryption_jwk(object).has_value();
      EXPECT_EQ(loaded, c.loads) << name << ": " << c.name;
      const auto records = capture.records();
      if (c.warning == nullptr) {
        EXPECT_TRUE(records.empty()) << name << ": " << c.name;
      } else {
        // ASSERT, because records[0] below needs a record to exist.
        ASSERT_EQ(records.size(), 1u) << name << ": " << c.name;
        EXPECT_EQ(records[0].level, Level::Warn);
        EXPECT_EQ(records[0].message, std::string(c.warning) + name) << c.name;
      }
    }
  }
}

TEST(ModelItem, KeyObjectsMakeTheirKeys) {
  const Json object = parse(R"({"signingKey":)" + key_object(R"("RSA-OAEP")", R"("sk")", "\"" + b64url(5, 4) + "\"") +
                            R"(,"encryptionKey":)" + key_object() + "}");
  const auto signing = load_signing_jwk(object);
  ASSERT_TRUE(signing.has_value());  // any algorithm and length will do for the signing key
  EXPECT_EQ(signing->key_id(), tev_crypto_kid::KeyId::from_text("sk"));
  const auto encryption = load_encryption_jwk(object);
  ASSERT_TRUE(encryption.has_value());
  EXPECT_EQ(encryption->key_id(), tev_crypto_kid::KeyId::from_text("k1"));

  // The encryption key must be an AES-256-GCM key of 32 bytes; otherwise none, silently.
  for (const std::string& bad : {key_object(R"("RSA-OAEP")"), key_object(R"("A256GCM")", R"("k1")", "\"" + b64url(16, 1) + "\"")}) {
    ScopedLogCapture capture;
    EXPECT_FALSE(load_encryption_jwk(parse(R"({"encryptionKey":)" + bad + "}")).has_value()) << bad;
    EXPECT_TRUE(capture.records().empty());
  }

  // Copies own their bytes and compare equal.
  const DocumentSigningKey copy = *signing;
  EXPECT_EQ(copy, *signing);
  const DocumentEncryptionKey encryption_copy = *encryption;
  EXPECT_EQ(encryption_copy, *encryption);
  // The alg and kid match the first key and only the key bytes differ, 5 instead of 4, so
  // comparing two keys has to take the bytes into account.
  const auto other = load_signing_jwk(parse(R"({"signingKey":)" + key_object(R"("RSA-OAEP")", R"("sk")", "\"" + b64url(5, 5) + "\"") + "}"));
  EXPECT_NE(*other, *signing);
}

}  // namespace
}  // namespace tev_model_item::json
