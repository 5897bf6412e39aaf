/*
 * Checks AesKey through its public calls: sealing and opening in raw, envelope and in-place form,
 * JWK conversion, key creation, use from several threads and wiping on release, and at the end the
 * log texts of AesError. Keys come from fixed bytes, so two keys of the same seed are equal, while
 * nonces come from the real random source unless a scoped replacement is active. The error tables
 * compare log texts, because those carry the error kind together with its details, such as the key
 * id or the bad length. Tests that count buffers or replace the random source depend on when those
 * scoped helpers start and end.
 */
#include "crypto/tev-crypto-aes/aes_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "crypto/tev-crypto-aes/testing/wipe_recorder.h"
#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/redaction.h"

namespace tev_crypto_aes {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tev_crypto_jweb::JweB;
using tev_crypto_kid::KeyId;
using Alg = AesKey::KeyAlgorithm;

// Counts up from the seed: seed 1 gives 1 to 32 and seed 9 gives 9 to 40, so different seeds give
// different keys. The cast wraps past 255.
Bytes key_bytes(std::uint8_t seed = 1) {
  Bytes b(32);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(seed + i);
  return b;
}

// Uses EXPECT because ASSERT returns without a value and so compiles only in void functions.
AesKey make_key(std::string_view kid, std::uint8_t seed = 1) {
  auto key = AesKey::new_key(Alg::A256GCM, KeyId::from_cow(kid), key_bytes(seed));
  EXPECT_TRUE(key.has_value());
  return std::move(key).value();
}

// Copies the secret out, so that it can be compared with a plain vector.
Bytes as_vector(const tev::SecretBytes& b) { return Bytes(b.span().begin(), b.span().end()); }
std::span<const std::uint8_t> bytes_of(std::string_view s) { return tev_encoding::as_bytes(s); }

// Opens stored envelopes built by hand from a JSON file, where key and plaintext are hex and iv
// and data are already base64url.
TEST(AesKey, NodeSealedSixteenByteNonceEnvelopesOpen) {
  // The environment variable wins over the compile-time macro of the same name, so the test data
  // can be found after the source tree has moved.
  const char* root = std::getenv("TEV_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : TEV_SOURCE_DIR) + "/crypto/tev-crypto-aes/testdata/node_gcm16.json");
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, a malformed file, or the empty text left by a file that did not
  // open, gives a discarded value that the next line reports.
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  // Without this an empty or absent list would pass with nothing checked.
  ASSERT_FALSE(doc["cases"].empty());
  for (const auto& c : doc["cases"]) {
    auto raw = tev_encoding::from_hex(c["key"].get<std::string>());
    ASSERT_TRUE(raw.has_value());
    auto key = AesKey::new_key(Alg::A256GCM, KeyId::from_cow("k1"), *raw);
    ASSERT_TRUE(key.has_value());
    // kid, cty and enc must match the key made above, or opening stops with BadFields before the
    // cipher runs.
    const std::string envelope = R"({"cty":"vq+jwk+json","kid":"k1","enc":"A256GCM","iv":")" +
                                 c["iv_b64url"].get<std::string>() + R"(","data":")" +
                                 c["data_b64url"].get<std::string>() + R"("})";
    auto opened = key->decrypt_jwe_b_bytes(bytes_of(envelope));
    ASSERT_TRUE(opened.has_value()) << envelope << ": " << tev_log::to_log_string(opened.error());
    EXPECT_EQ(tev_encoding::hex(opened->span()), c["plaintext"].get<std::string>());
  }
}

TEST(AesKey, EncryptThenDecrypt) {
  const AesKey key = make_key("k1");
  const std::string_view plaintext = "attack at dawn";
  auto envelope = key.encrypt(bytes_of(plaintext));
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->cty, "vq+jwk+json");
  EXPECT_EQ(envelope->kid, KeyId::from_cow("k1"));
  EXPECT_EQ(envelope->enc, Alg::A256GCM);
  EXPECT_EQ(envelope->iv->size(), 12u);
  // GCM keeps the text length and the tag adds 16: 14 characters give 30 bytes.
  EXPECT_EQ(envelope->data->size(), plaintext.size() + 16);
  EXPECT_FALSE(envelope->alg || envelope->p2c || envelope->p2s);
  auto text = envelope->to_json();
  ASSERT_TRUE(text.has_value());
  auto opened = key.decrypt_jwe_b_bytes(*text);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(as_vector(*opened), Bytes(plaintext.begin(), plaintext.end()));

  // The same text sealed twice must differ in nonce and in ciphertext; a reused nonce would make
  // both equal.
  auto again = key.encrypt(bytes_of(plaintext));
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(again->iv, envelope->iv);
  EXPECT_NE(again->data, envelope->data);

  // An empty plaintext still yields a tag, so data is present with 16 bytes and opening
  // authenticates it instead of taking the no-data shortcut.
  auto empty = key.encrypt({});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->data->size(), 16u);
  auto empty_opened = key.decrypt_jwe_b_with_aad(*empty);
  ASSERT_TRUE(empty_opened.has_value());
  EXPECT_TRUE(empty_opened->empty());

  // A copy opens what the original sealed.
  const AesKey copy = key;
  EXPECT_TRUE(copy.decrypt_jwe_b_with_aad(*envelope).has_value());
}

// Covers the raw calls without an envelope, where no key id is compared and the tag alone decides.
TEST(AesKey, RawBytesWithExplicitNonceAndFailures) {
  const AesKey key = make_key("k1");
  Bytes nonce_bytes(12, 0x42);
  // The lambda limits the scripted source to this one draw, so the nonce is twelve 0x42 bytes and
  // later draws are not scripted.
  auto nonce = [&] {
    tev_random::testing::ScopedScriptedSource source(nonce_bytes);
    return tev_crypto_nonce::UniqueEncryptionNonce::create();
  }();
  ASSERT_TRUE(nonce.has_value());
  // The nonce is moved in because a sealing uses it up; the result hands it back in the form
  // needed for opening.
  auto sealed = key.encrypt_bytes_with_nonce(bytes_of("abc"), std::move(nonce).value());
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(Bytes(sealed->nonce.bytes().begin(), sealed->nonce.bytes().end()), nonce_bytes);
  EXPECT_EQ(sealed->sealed.size(), 3u + 16u);
  auto opened = key.decrypt_bytes(sealed->sealed, sealed->nonce);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(as_vector(*opened), (Bytes{'a', 'b', 'c'}));
  // Any flipped bit fails authentication.
  for (std::size_t i = 0; i < sealed->sealed.size(); ++i) {
    // Starts from an intact copy each round and flips the lowest bit of one byte: indexes 0 to 2
    // hit the ciphertext, 3 to 18 the tag.
    Bytes tampered = sealed->sealed;
    tampered[i] ^= 0x01;
    auto r = key.decrypt_bytes(tampered, sealed->nonce);
    ASSERT_FALSE(r.has_value()) << i;
    EXPECT_EQ(r.error(), AesError::decrypt_failed());
  }
  // Same id but other key bytes, so the refusal can come only from the tag.
  EXPECT_EQ(make_key("k1", 9).decrypt_bytes(sealed->sealed, sealed->nonce).error(), AesError::decrypt_failed());

  // Stays active until the end of the test, so everything that needs random bytes has to come
  // before it. Sealing reports the failure as a nonce error, key creation as Rng.
  tev_random::testing::ScopedFailingSource failing;
  auto no_nonce = key.encrypt(bytes_of("x"));
  ASSERT_FALSE(no_nonce.has_value());
  EXPECT_EQ(tev_log::to_log_string(no_nonce.error()), "Nonce(RngError)");
  EXPECT_EQ(AesKey::create().error(), AesError::rng());
  EXPECT_EQ(AesKey::create_with_uuid(tev_crypto_kid::KeysetUuid("v")).error(), AesError::rng());
}

// Builds an envelope text for `key`'s tests; empty members are left out.
std::string envelope_text(std::string_view cty, std::string_view kid, std::string_view enc, std::string_view iv,
                          std::string_view data) {
  std::string out = "{";
  auto member = [&](std::string_view name, std::string_view value) {
    // A dash leaves the member out, while an empty string is written as an empty member. The cases
    // need both, because missing data opens as empty and empty data fails.
    if (value == "-") return;
    if (out.size() > 1) out += ",";
    // Values go in unescaped, so callers must pass text without quotes or backslashes.
    out += "\"" + std::string(name) + "\":\"" + std::string(value) + "\"";
  };
  member("cty", cty);
  member("kid", kid);
  member("enc", enc);
  member("iv", iv);
  member("data", data);
  return out + "}";
}

// Starts from one good sealing and spoils one thing at a time, so each expected error points to a
// single check.
TEST(AesKey, OpeningEnvelopeChecks) {
  const AesKey key = make_key("k1");
  auto sealed = key.encrypt_bytes(bytes_of("hello"));
  ASSERT_TRUE(sealed.has_value());
  const std::string iv = tev_encoding::base64url(sealed->nonce.bytes());
  const std::string data = tev_encoding::base64url(sealed->sealed);
  struct Case {
    std::string envelope;
    std::string expected;  // "ok:<plaintext>" or the error text
  };
  const std::string cty = "vq+jwk+json";
  // The cases also pin the order of the checks. An iv of 13 zero bytes decodes well and fails on
  // its length, while an iv that does not decode counts as absent and gives BadFields. BadFields
  // names the key's own id, k1, even when the envelope says k2, and ids and cty are compared with
  // case. Data of 15 bytes is shorter than a tag; data of 16 is a whole tag that does not match.
  // The last envelope lacks required members and fails while being read.
  const Case cases[] = {
      {envelope_text(cty, "k1", "A256GCM", iv, data), "ok:hello"},
      // No data: empty, whatever else is wrong.
      {envelope_text("x", "other", "RSA-OAEP", "-", "-"), "ok:"},
      {envelope_text(cty, "k1", "A256GCM", "!!", "-"), "ok:"},
      // Undecodable data fails to open.
      {envelope_text(cty, "k1", "A256GCM", iv, "*bad*"), "GcmFailedToDecrypt"},
      {envelope_text(cty, "k1", "A256GCM", iv, ""), "GcmFailedToDecrypt"},
      {envelope_text("VQ+JWK+JSON", "k1", "A256GCM", iv, data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "k1", "RSA-OAEP", iv, data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "k2", "A256GCM", iv, data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "K1", "A256GCM", iv, data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "k1", "A256GCM", "-", data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "k1", "A256GCM", "%%", data), "SymmetricKeyBadFields(Uuid(k1))"},
      {envelope_text(cty, "k1", "A256GCM", tev_encoding::base64url(Bytes(13, 0)), data), "Nonce(GcmBadNonceLen(13))"},
      {envelope_text(cty, "k1", "A256GCM", iv, tev_encoding::base64url(Bytes(15, 0))), "GcmFailedToDecrypt"},
      {envelope_text(cty, "k1", "A256GCM", iv, tev_encoding::base64url(Bytes(16, 0))), "GcmFailedToDecrypt"},
      {"{\"cty\":\"x\"}", "Jweb(BadEncoding(<redacted json data error>))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    auto r = key.decrypt_jwe_b_bytes(bytes_of(c.envelope));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows the prefix is the expected plaintext, empty for a bare "ok:".
    if (c.expected.rfind("ok:", 0) == 0) {
      ASSERT_TRUE(r.has_value()) << tev_log::to_log_string(r.error());
      EXPECT_EQ(std::string(r->span().begin(), r->span().end()), c.expected.substr(3));
    } else {
      ASSERT_FALSE(r.has_value());
      // The expected placeholder appears only while JSON details are redacted. When logging is set
      // to show them the text differs, so only the failure itself is checked.
      if (c.expected.find("redacted") != std::string::npos &&
          tev_log::unredact_logs_for(tev_log::RedactionCategory::Json)) {
        continue;
      }
      EXPECT_EQ(tev_log::to_log_string(r.error()), c.expected);
    }
  }
}

// Takes the 16-byte, tag-only data through the JSON text as well, which shows that it is not lost
// or mistaken for missing data on the way.
TEST(AesKey, TagOnlyDataOpensEmpty) {
  const AesKey key = make_key("k1");
  auto empty = key.encrypt({});
  ASSERT_TRUE(empty.has_value());
  auto r = key.decrypt_jwe_b_bytes(*empty->to_json());
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->empty());
}

// The text "mp" is read as the marker id, while "MP" stays an ordinary id. Both keys have the same
// bytes, so the second can refuse only because of the id.
TEST(AesKey, MarkerKeyIds) {
  auto mp = AesKey::new_key(Alg::A256GCM, KeyId::mp(), key_bytes());
  auto upper = AesKey::new_key(Alg::A256GCM, KeyId::from_cow("MP"), key_bytes());
  ASSERT_TRUE(mp.has_value() && upper.has_value());
  auto sealed = mp->encrypt_bytes(bytes_of("x"));
  ASSERT_TRUE(sealed.has_value());
  const std::string text = envelope_text("vq+jwk+json", "mp", "A256GCM", tev_encoding::base64url(sealed->nonce.bytes()),
                                         tev_encoding::base64url(sealed->sealed));
  EXPECT_TRUE(mp->decrypt_jwe_b_bytes(bytes_of(text)).has_value());
  auto refused = upper->decrypt_jwe_b_bytes(bytes_of(text));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(tev_log::to_log_string(refused.error()), "SymmetricKeyBadFields(Uuid(MP))");
}

// Unlike opening, validation has no shortcut for missing data and reports it as an error. The
// envelope's enc is not set here, so the test relies on its default passing the algorithm check.
TEST(AesKey, ValidateNeedsData) {
  const AesKey key = make_key("k1");
  JweB envelope;
  envelope.cty = "vq+jwk+json";
  envelope.kid = KeyId::from_cow("k1");
  envelope.iv = Bytes(12, 0);
  EXPECT_EQ(key.validate_jwe_b(envelope).error(), AesError::missing_data());
  // Twenty arbitrary bytes are enough, since validation checks the fields and copies the bytes
  // without running the cipher.
  envelope.data = Bytes(20, 1);
  auto ok = key.validate_jwe_b(envelope);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->sealed, Bytes(20, 1));
}

// Covers both directions of the JWK form and the errors of reading one.
TEST(AesKey, JwkConversions) {
  const AesKey key = make_key("k1");
  auto jwk_text = key.to_jwk().to_text();
  ASSERT_TRUE(jwk_text.has_value());
  const std::string k = tev_encoding::base64url(key_bytes());
  // Compares the whole text, so the order of the members is fixed too.
  EXPECT_EQ(*jwk_text, R"({"kty":"oct","kid":"k1","alg":"A256GCM","k":")" + k +
                           R"(","ext":true,"key_ops":["encrypt","decrypt"]})");
  auto back = AesKey::from_jwk(key.to_jwk());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->key_id(), key.key_id());
  // Opening with the converted key what the first one sealed shows that the key bytes survived,
  // not just the id.
  auto sealed = key.encrypt(bytes_of("round"));
  ASSERT_TRUE(sealed.has_value());
  EXPECT_TRUE(back->decrypt_jwe_b_with_aad(*sealed).has_value());

  struct Case {
    std::string jwk;
    std::string expected;  // "ok" or the error text
  };
  const std::string k16 = tev_encoding::base64url(Bytes(16, 1));
  // The first case shows that a foreign kty is accepted. A 16-byte k fails on its length, and a
  // wrong alg fails even with 32 good bytes. A missing alg or k gives BadFields with the record's
  // own id, whereas a missing kid already fails while the JSON is read, when there is no id to
  // report.
  const Case cases[] = {
      {R"({"kty":"RSA","kid":"a","alg":"A256GCM","k":")" + k + "\"}", "ok"},
      {R"({"kid":"a","alg":"A256GCM","k":")" + k16 + "\"}", "SymmetricKeyConstructionParam"},
      {R"({"kid":"a","alg":"RSA-OAEP","k":")" + k + "\"}", "Jwk(WrongKeyType(Oct))"},
      {R"({"kid":"a","k":")" + k + "\"}", "SymmetricKeyBadFields(Uuid(a))"},
      {R"({"kid":"mp","alg":"A256GCM"})", "SymmetricKeyBadFields(Mp)"},
      {R"({"alg":"A256GCM"})", "Json(<redacted json data error>)"},
  };
  for (const Case& c : cases) {
    auto r = AesKey::from_jwk_slice(bytes_of(c.jwk));
    if (c.expected == "ok") {
      EXPECT_TRUE(r.has_value()) << c.jwk;
    } else {
      ASSERT_FALSE(r.has_value()) << c.jwk;
      if (c.expected.find("redacted") != std::string::npos &&
          tev_log::unredact_logs_for(tev_log::RedactionCategory::Json)) {
        continue;
      }
      EXPECT_EQ(tev_log::to_log_string(r.error()), c.expected) << c.jwk;
    }
  }
}

TEST(AesKey, CreateGivesShortIdAndDistinctKeys) {
  auto a = AesKey::create();
  auto b = AesKey::create();
  ASSERT_TRUE(a.has_value() && b.has_value());
  // Must stop the test here if the id is a marker, because the next line dereferences the pointer.
  ASSERT_NE(a->key_id().as_uuid(), nullptr);
  const std::string_view id = a->key_id().as_uuid()->as_str();
  EXPECT_EQ(id.size(), 26u);
  // Finds the first character outside the 32 allowed ones; npos means there is none.
  EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string_view::npos);
  auto sealed = a->encrypt(bytes_of("x"));
  ASSERT_TRUE(sealed.has_value());
  // Relabels the envelope with the other key's id. Without this the id check would refuse it
  // first, and the test would not show that the key bytes differ.
  sealed->kid = b->key_id();
  EXPECT_EQ(b->decrypt_jwe_b_with_aad(*sealed).error(), AesError::decrypt_failed());
}

TEST(AesKey, SharedKeyAcrossThreads) {
  const AesKey key = make_key("k1");
  std::vector<std::thread> threads;
  // One slot per thread, sized before the threads start, so the counters need no lock and never
  // move.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it; the rest is
    // captured by reference and outlives the threads through the join below.
    threads.emplace_back([&, t] {
      const AesKey copy = key;  // copies share the prepared cipher
      for (int i = 0; i < 200; ++i) {
        const std::string text = "message " + std::to_string(t) + "/" + std::to_string(i);
        // Alternates between original and copy, so that both use the one prepared cipher while
        // other threads do the same.
        const AesKey& user = (i % 2 == 0) ? key : copy;
        auto sealed = user.encrypt(bytes_of(text));
        if (!sealed.has_value()) { ++failures[t]; continue; }
        auto opened = key.decrypt_jwe_b_with_aad(*sealed);
        if (!opened.has_value() || std::string(opened->span().begin(), opened->span().end()) != text) ++failures[t];
      }
    });
  }
  // The counters may be read only after every thread has ended.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(AesKey, RawBytesWipedOnRelease) {
  // Declared outside the block so that it outlives the key, and filled only once the key exists,
  // so buffers released while building the key are not counted.
  std::optional<testing::WipeRecorder> recorder;
  {
    auto key = AesKey::new_key(Alg::A256GCM, KeyId::from_cow("k"), Bytes(32, 0xAB));
    ASSERT_TRUE(key.has_value());
    recorder.emplace();
  }
  EXPECT_TRUE(recorder->released_zeroed(32));
}

// Sealing in place grows the buffer by the tag alone: a doubled capacity would
// be touched again by the wipe when the buffer is released (a large file
// upload would then hold its size once more).
TEST(AesKey, EncryptInPlaceGrowsByTheTagOnly) {
  auto key = AesKey::new_key(Alg::A256GCM, KeyId::from_cow("k"), Bytes(32, 0x11));
  ASSERT_TRUE(key.has_value());
  std::optional<testing::WipeRecorder> recorder;
  {
    // Made before the recorder starts, so setting up the 1000 bytes leaves no entry.
    tev::SecretBytes buffer(std::span<const std::uint8_t>(Bytes(1000, 0x5A)));
    recorder.emplace();
    ASSERT_TRUE(key->encrypt_in_place(buffer).has_value());
    EXPECT_EQ(buffer.size(), 1016u);
  }
  std::vector<std::size_t> sizes;
  for (const auto& b : recorder->buffers()) sizes.push_back(b.size());
  // The first entry is the old storage given up when the buffer grows, the second the final one
  // released at the end of the block: 1000 + 16 = 1016.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 1016}));
}

// Pins the log text of each error. Key ids and bad lengths show up in the text, and wrapped errors
// are nested in parentheses.
TEST(AesError, Texts) {
  auto json_error = tev_json::Error::syntax(tev_json::ErrorCode::EofWhileParsingValue, {1, 1});
  // The nested JSON text is taken from the logger itself, so the table holds whether or not JSON
  // details are redacted.
  const std::string json_text = tev_log::to_log_string(json_error);
  struct Case {
    AesError error;
    std::string text;
  };
  const Case cases[] = {
      {AesError::rng(), "Rng"},
      {AesError::bad_fields(KeyId::mp()), "SymmetricKeyBadFields(Mp)"},
      {AesError::bad_fields(KeyId::from_cow("abc")), "SymmetricKeyBadFields(Uuid(abc))"},
      {AesError::key_construction(), "SymmetricKeyConstructionParam"},
      {AesError::missing_data(), "InvalidDataToDecrypt"},
      {AesError::encrypt_failed(), "GcmFailedToEncrypt"},
      {AesError::decrypt_failed(), "GcmFailedToDecrypt"},
      {AesError::nonce(tev_crypto_nonce::NonceError::bad_length(16)), "Nonce(GcmBadNonceLen(16))"},
      {AesError::nonce(tev_crypto_nonce::NonceError::rng()), "Nonce(RngError)"},
      {AesError::json(json_error), "Json(" + json_text + ")"},
      {AesError::jwk(tev_jose::jwk::JwkError::wrong_key_type(tev_jose::jwk::common::KeyType::Oct)),
       "Jwk(WrongKeyType(Oct))"},
      {AesError::jwk(tev_jose::jwk::JwkError::jwk_bad_encoding()), "Jwk(JwkBadEncoding)"},
      {AesError::envelope(tev_crypto_jweb::JweBError::bad_encoding(json_error)), "Jweb(BadEncoding(" + json_text + "))"},
  };
  for (const Case& c : cases) EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
}

}  // namespace
}  // namespace tev_crypto_aes
